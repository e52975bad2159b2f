// A small stroke font for the lettering on the background picture: the capitals and signs that
// the lettering uses. Each glyph is a few polylines on a grid 6 units tall (y down, baseline at
// 6); the drawing code strokes them with a round pen, so one shape serves every size.
#pragma once

#include <string_view>
#include <vector>

struct Point {
    double x;
    double y;
};

struct Segment {
    Point from;
    Point to;
};

constexpr double glyph_cap_height_units = 6.0;

// The pen's path for `text` set with its left end at `left`, its baseline at `baseline`, and
// `scale` pixels to the grid unit. Exits with a message on a character the font lacks.
std::vector<Segment> lay_out_text(std::string_view text, double left, double baseline,
                                  double scale);

// The advance of `text` in pixels at `scale`, without the gap after the last glyph.
double text_width(std::string_view text, double scale);
