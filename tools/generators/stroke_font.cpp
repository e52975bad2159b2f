/*
 * Turns a string into the line segments a round pen follows, in pixels. Each character is looked
 * up in a fixed table of polylines on a small grid, and lay_out_text scales and shifts those into
 * place from left to right. text_width adds up the same widths and gaps without drawing, so a
 * caller can centre a line before laying it out.
 */
#include "tools/generators/stroke_font.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

using Polyline = std::vector<Point>;

struct Glyph {
    char code;
    double width_units;
    // A polyline with a single point is a dot, as in the colon; the space has no strokes and only
    // moves the pen.
    std::vector<Polyline> strokes;
};

constexpr double glyph_gap_units = 1.6;

// Points along an elliptic arc from a0 to a1 degrees, counter-clockwise on the page when a1 > a0
// (0 degrees points right, 90 up).
Polyline arc(double cx, double cy, double rx, double ry, double a0_deg, double a1_deg) {
    // Steps of at most 10 degrees: 45 to 315 gives 27 steps and 28 points. The angles must differ,
    // because steps is a divisor below.
    const int steps = static_cast<int>(std::ceil(std::abs(a1_deg - a0_deg) / 10.0));
    Polyline points;
    for (int i = 0; i <= steps; ++i) {
        const double a = (a0_deg + (a1_deg - a0_deg) * i / steps) * std::numbers::pi / 180.0;
        // The sine is subtracted because y grows downwards.
        points.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return points;
}

// Consecutive points get connected, so a straight line bridges each part to the next: in D the
// final {0, 6} draws the bottom edge back from the arc's end.
Polyline join(std::initializer_list<Polyline> parts) {
    Polyline joined;
    for (const Polyline& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

const std::vector<Glyph>& glyphs() {
    static const std::vector<Glyph> table = {
        {' ', 1.6, {}},
        {'-', 2.6, {{{0.2, 3.4}, {2.4, 3.4}}}},
        {':', 0.0, {{{0, 2.2}}, {{0, 5.9}}}},
        {'?', 3.6, {join({arc(1.8, 1.7, 1.8, 1.7, 160, -60), {{1.9, 4.1}}}), {{1.9, 5.9}}}},
        {'A', 4.4, {{{0, 6}, {2.2, 0}, {4.4, 6}}, {{0.85, 4.0}, {3.55, 4.0}}}},
        {'C', 4.0, {arc(2.3, 3, 2.3, 3, 45, 315)}},
        {'D', 4.0, {join({{{0, 6}, {0, 0}, {1.4, 0}}, arc(1.4, 3, 2.6, 3, 90, -90), {{0, 6}}})}},
        {'E', 3.4, {{{3.4, 0}, {0, 0}, {0, 6}, {3.4, 6}}, {{0, 3}, {2.7, 3}}}},
        {'I', 0.0, {{{0, 0}, {0, 6}}}},
        {'K', 3.8, {{{0, 0}, {0, 6}}, {{3.8, 0}, {0, 4.0}}, {{1.3, 2.7}, {3.9, 6}}}},
        {'M', 5.0, {{{0, 6}, {0, 0}, {2.5, 4.2}, {5, 0}, {5, 6}}}},
        {'N', 4.0, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', 4.4, {arc(2.2, 3, 2.2, 3, 0, 360)}},
        {'Q', 4.4, {arc(2.2, 3, 2.2, 3, 0, 360), {{2.7, 4.3}, {4.5, 6.4}}}},
        {'R',
         3.9,
         {join({{{0, 6}, {0, 0}, {2.1, 0}}, arc(2.1, 1.65, 1.75, 1.65, 90, -90), {{0, 3.3}}}),
          {{1.9, 3.3}, {3.9, 6}}}},
        {'S', 3.9, {join({arc(2.0, 1.5, 1.9, 1.5, 25, 270), arc(2.0, 4.5, 1.95, 1.5, 90, -155)})}},
        {'T', 4.2, {{{0, 0}, {4.2, 0}}, {{2.1, 0}, {2.1, 6}}}},
        {'U', 4.0, {join({{{0, 0}}, arc(2, 4, 2, 2, 180, 360), {{4, 0}}})}},
        {'W', 6.0, {{{0, 0}, {1.5, 6}, {3, 1.6}, {4.5, 6}, {6, 0}}}},
        {'Z', 4.0, {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}}},
    };
    return table;
}

// The reference stays valid after the call because the table is static.
const Glyph& find_glyph(char code) {
    for (const Glyph& g : glyphs()) {
        if (g.code == code) return g;
    }
    std::fprintf(stderr, "draw_background: the lettering font has no glyph for '%c'\n", code);
    std::exit(1);
}

}  // namespace

std::vector<Segment> lay_out_text(std::string_view text, double left, double baseline,
                                  double scale) {
    std::vector<Segment> path;
    double pen_x = left;
    for (const char code : text) {
        const Glyph& g = find_glyph(code);
        for (const Polyline& stroke : g.strokes) {
            auto place = [&](Point p) {
                // Grid y 6 lands on the baseline; at scale 2.6, y 0 lies 15.6 pixels above it.
                return Point{pen_x + p.x * scale,
                             baseline + (p.y - glyph_cap_height_units) * scale};
            };
            // A dot becomes a segment of zero length, since the loop below starts at the second
            // point.
            if (stroke.size() == 1) path.push_back({place(stroke[0]), place(stroke[0])});
            for (std::size_t i = 1; i < stroke.size(); ++i) {
                path.push_back({place(stroke[i - 1]), place(stroke[i])});
            }
        }
        pen_x += (g.width_units + glyph_gap_units) * scale;
    }
    return path;
}

double text_width(std::string_view text, double scale) {
    double units = 0.0;
    for (const char code : text) units += find_glyph(code).width_units + glyph_gap_units;
    // "QZ" is 4.4 + 1.6 + 4.0 = 10 units; the check keeps empty text at 0 instead of -1.6.
    if (!text.empty()) units -= glyph_gap_units;
    return units * scale;
}
