// draw_background OUTPUT.png
//
// Draws the background picture: a white sheet of torn paper on black, a black panel for the
// plasma, the group's lettering beside it, and the bottom-right corner curling up. Writes it as
// an 8-bit greyscale PNG in which palette index v is stored as the grey (v << 2) | (v >> 4), so
// that any viewer shows it as the show's grey ramp does. Everything is computed from fixed
// seeds and formulas: running it again writes the same file byte for byte.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "platform/vga_dac.h"
#include "tools/common/png_file.h"
#include "tools/generators/stroke_font.h"
#include "video/frame.h"

namespace {

constexpr int samples_per_axis = 16;  // each pixel is the mean of 16 x 16 samples

// The plasma panel (video/frame.h) is black, bordered directly by the white of the sheet.

// The scroller runs over rows 5..38. The top margin stays above row 5, and beside those rows
// the sheet reaches column 5 on the left and column 316 on the right.
constexpr double scroller_rows_end = 39.0;

// --- Torn edges -----------------------------------------------------------------------------

std::uint32_t mix_bits(std::uint32_t seed, std::int32_t i) {
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(i) * 0x85EBCA6Bu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double lattice_value(std::uint32_t seed, std::int32_t i) {
    return mix_bits(seed, i) / 4294967296.0;
}

// Noise along one axis: smooth for the long waves of the tear, straight between lattice
// points for the short ones, which gives the edge its fibrous kinks.
double value_noise(std::uint32_t seed, double t, bool smooth) {
    const double cell = std::floor(t);
    double f = t - cell;
    if (smooth) f = f * f * (3.0 - 2.0 * f);
    const auto i = static_cast<std::int32_t>(cell);
    return lattice_value(seed, i) * (1.0 - f) + lattice_value(seed, i + 1) * f;
}

// A tear's profile along an edge, in 0..1.
double tear_profile(std::uint32_t seed, double t) {
    struct Octave {
        double period_px;
        double weight;
        bool smooth;
    };
    constexpr std::array<Octave, 5> octaves = {{
        {41.0, 1.00, true},
        {17.0, 0.70, true},
        {7.0, 0.85, false},
        {2.9, 0.50, false},
        {1.3, 0.22, false},
    }};
    double sum = 0.0;
    double total_weight = 0.0;
    for (std::size_t k = 0; k < octaves.size(); ++k) {
        const Octave& o = octaves[k];
        sum += o.weight *
               value_noise(seed * 7u + static_cast<std::uint32_t>(k), t / o.period_px, o.smooth);
        total_weight += o.weight;
    }
    // Stretch the middle-heavy sum so that the tear reaches both ends of its range.
    const double p = (sum / total_weight - 0.5) * 1.7 + 0.5;
    return std::clamp(p, 0.0, 1.0);
}

double margin_px(std::uint32_t seed, double t, double least_px, double most_px) {
    return least_px + (most_px - least_px) * tear_profile(seed, t);
}

// The widest the left and right margins may be at row y: narrow beside the scroller, a little
// wider below it.
double widest_margin_px(double y, double beside_scroller_px, double elsewhere_px) {
    const double blend = std::clamp((y - (scroller_rows_end + 2.0)) / 10.0, 0.0, 1.0);
    return beside_scroller_px + (elsewhere_px - beside_scroller_px) * blend;
}

// Whether (x, y) lies on the flat sheet, before its corner curls.
bool on_flat_sheet(double x, double y) {
    const double top = margin_px(11, x, 0.4, 3.6);
    const double bottom = margin_px(23, x, 0.4, 3.8);
    const double left = margin_px(37, y, 0.4, widest_margin_px(y, 4.4, 4.8));
    const double right = margin_px(51, y, 0.4, widest_margin_px(y, 2.95, 3.9));
    return x >= left && x <= frame_width - right && y >= top && y <= frame_height - bottom;
}

// --- The curled corner -----------------------------------------------------------------------
// The corner curls up along a line from the bottom edge to the right edge. Beyond the line the
// black ground shows where the corner used to lie; the lifted paper hangs over the sheet as a
// flap, the corner mirrored in the line, wound round a cylinder whose axis is the line: paper at
// unrolled distance q from the fold shows at R sin(q / R) from it, so the flap's edges bow.

constexpr Point fold_start = {269.0, 200.0};
constexpr Point fold_end = {320.0, 162.0};
constexpr double curl_radius_px = 24.0;
constexpr double rim_width_px = 1.2;  // the paper's cut edge, seen aslant on the flap

struct FoldFrame {
    Point along;   // unit vector from fold_start to fold_end
    Point normal;  // unit vector towards the corner
};

FoldFrame make_fold_frame() {
    const double dx = fold_end.x - fold_start.x;
    const double dy = fold_end.y - fold_start.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    return {{dx / length, dy / length}, {-dy / length, dx / length}};
}

const FoldFrame fold = make_fold_frame();

// How far the corner of the frame lies from the fold line: the lifted paper's full depth.
double corner_depth_px() {
    return (frame_width - fold_start.x) * fold.normal.x +
           (frame_height - fold_start.y) * fold.normal.y;
}

// Shading of the flap's underside where it has turned by `turn` (0 at the fold, 1 at the
// corner): in shadow close to the fold, lit across its middle, dimmer again at the tip.
double curl_lightness(double turn, double along_px) {
    const double roll = std::sin(std::numbers::pi * std::pow(turn, 0.7));
    const double sheen = 0.04 * std::sin(along_px * 0.13);
    return std::clamp(0.30 + 0.56 * roll + sheen, 0.0, 1.0);
}

// --- Lettering -------------------------------------------------------------------------------

struct TextLine {
    std::string_view text;
    double baseline_y;
    double scale;
    double pen_px;
};

constexpr double lettering_centre_x = 265.0;
constexpr std::array<TextLine, 4> lettering = {{
    {"- QZ -", 94.0, 2.6, 2.5},
    {"CODE: R-WICK", 114.0, 1.32, 1.15},
    {"AND TOMCAT", 130.0, 1.32, 1.15},
    {"MUSIC: ?", 146.5, 1.32, 1.15},
}};

struct LaidOutLine {
    std::vector<Segment> path;
    double pen_radius_px;
    double top, bottom, left, right;  // bounds of the ink
};

std::vector<LaidOutLine> lay_out_lettering() {
    std::vector<LaidOutLine> lines;
    for (const TextLine& line : lettering) {
        const double left = lettering_centre_x - text_width(line.text, line.scale) / 2.0;
        LaidOutLine laid{lay_out_text(line.text, left, line.baseline_y, line.scale),
                         line.pen_px / 2.0,
                         1e9,
                         -1e9,
                         1e9,
                         -1e9};
        for (const Segment& s : laid.path) {
            for (const Point p : {s.from, s.to}) {
                laid.top = std::min(laid.top, p.y - laid.pen_radius_px);
                laid.bottom = std::max(laid.bottom, p.y + laid.pen_radius_px);
                laid.left = std::min(laid.left, p.x - laid.pen_radius_px);
                laid.right = std::max(laid.right, p.x + laid.pen_radius_px);
            }
        }
        lines.push_back(std::move(laid));
    }
    return lines;
}

double squared_distance_to_segment(Point p, const Segment& s) {
    const double sx = s.to.x - s.from.x;
    const double sy = s.to.y - s.from.y;
    const double length2 = sx * sx + sy * sy;
    double t = 0.0;
    if (length2 > 0.0) {
        t = std::clamp(((p.x - s.from.x) * sx + (p.y - s.from.y) * sy) / length2, 0.0, 1.0);
    }
    const double dx = p.x - (s.from.x + t * sx);
    const double dy = p.y - (s.from.y + t * sy);
    return dx * dx + dy * dy;
}

bool under_ink(const std::vector<LaidOutLine>& lines, double x, double y) {
    for (const LaidOutLine& line : lines) {
        if (y < line.top || y > line.bottom || x < line.left || x > line.right) continue;
        const double r2 = line.pen_radius_px * line.pen_radius_px;
        for (const Segment& s : line.path) {
            if (squared_distance_to_segment({x, y}, s) <= r2) return true;
        }
    }
    return false;
}

// --- The picture -----------------------------------------------------------------------------

// What one sample point shows.
struct Sample {
    enum Kind { ground, sheet, ink, curl } what;
    double lightness;  // for curl samples
};

Sample sample_at(const std::vector<LaidOutLine>& lines, double x, double y) {
    const double sx = x - fold_start.x;
    const double sy = y - fold_start.y;
    const double along = sx * fold.along.x + sy * fold.along.y;
    const double beyond_fold = sx * fold.normal.x + sy * fold.normal.y;
    if (beyond_fold > 0.0) return {Sample::ground, 0.0};  // the corner has lifted away

    const double shown_depth = -beyond_fold;
    if (shown_depth < curl_radius_px) {
        const double unrolled = curl_radius_px * std::asin(shown_depth / curl_radius_px);
        const double ux = fold_start.x + along * fold.along.x + unrolled * fold.normal.x;
        const double uy = fold_start.y + along * fold.along.y + unrolled * fold.normal.y;
        if (on_flat_sheet(ux, uy)) {
            const double shade = curl_lightness(unrolled / corner_depth_px(), along);
            const bool on_rim =
                !on_flat_sheet(ux + rim_width_px, uy) || !on_flat_sheet(ux, uy + rim_width_px);
            return {Sample::curl, on_rim ? shade * 0.55 : shade};
        }
    }
    if (!on_flat_sheet(x, y)) return {Sample::ground, 0.0};
    return {under_ink(lines, x, y) ? Sample::ink : Sample::sheet, 0.0};
}

// Sharpens a pixel's edge coverage, as hinted type is: the soft band narrows to about one
// pixel, so the torn edge and the lettering stay crisp at this small size.
double sharpen_edge(double coverage) {
    return std::clamp((coverage - 0.5) * 1.8 + 0.5, 0.0, 1.0);
}

// Each pixel takes the nearest of the grey levels the picture uses: all up to 50 and these few
// above, so that just off white the soft edges step straight to clearly visible greys.
constexpr std::array<int, 5> levels_above_50 = {52, 53, 55, 58, 63};

int nearest_level(double lightness) {
    const double wanted = lightness * 63.0;
    int best = 0;
    double best_distance = 1e9;
    auto consider = [&](int level) {
        const double distance = std::abs(wanted - level);
        if (distance < best_distance) {
            best = level;
            best_distance = distance;
        }
    };
    for (int level = 0; level <= 50; ++level) consider(level);
    for (const int level : levels_above_50) consider(level);
    return best;
}

// Whether the whole pixel lies on plain white sheet, far from every edge, the curl and the
// lettering, so that sampling it would only find white. Saves most of the sampling.
bool plainly_white(const std::vector<LaidOutLine>& lines, int x, int y) {
    constexpr int widest_margin = 6;
    if (x < widest_margin || x >= frame_width - widest_margin || y < widest_margin ||
        y >= frame_height - widest_margin) {
        return false;
    }
    const double depth_inside_fold =
        -((x + 0.5 - fold_start.x) * fold.normal.x + (y + 0.5 - fold_start.y) * fold.normal.y);
    if (depth_inside_fold < curl_radius_px + 2.0) return false;
    for (const LaidOutLine& line : lines) {
        if (x + 1 >= line.left && x <= line.right && y + 1 >= line.top && y <= line.bottom) {
            return false;
        }
    }
    return true;
}

double pixel_lightness(const std::vector<LaidOutLine>& lines, int x, int y) {
    if (plainly_white(lines, x, y)) return 1.0;
    int sheet_samples = 0;
    int curl_samples = 0;
    double curl_sum = 0.0;
    for (int j = 0; j < samples_per_axis; ++j) {
        for (int i = 0; i < samples_per_axis; ++i) {
            const Sample s = sample_at(lines, x + (i + 0.5) / samples_per_axis,
                                       y + (j + 0.5) / samples_per_axis);
            if (s.what == Sample::sheet) ++sheet_samples;
            if (s.what == Sample::curl) {
                ++curl_samples;
                curl_sum += s.lightness;
            }
        }
    }
    constexpr double samples = samples_per_axis * samples_per_axis;
    if (curl_samples > 0) return (sheet_samples + curl_sum) / samples;
    return sharpen_edge(sheet_samples / samples);
}

std::vector<std::uint8_t> draw_picture() {
    const std::vector<LaidOutLine> lines = lay_out_lettering();
    std::vector<std::uint8_t> indices(frame_bytes);
    for (int y = 0; y < frame_height; ++y) {
        for (int x = 0; x < frame_width; ++x) {
            const bool in_panel =
                x >= panel_left && x <= panel_right && y >= panel_top && y <= panel_bottom;
            const int level = in_panel ? 0 : nearest_level(pixel_lightness(lines, x, y));
            indices[pixel_offset(x, y)] = static_cast<std::uint8_t>(level);
        }
    }
    return indices;
}

// Palette index v is stored as the grey (v << 2) | (v >> 4), the DAC's widening of the grey
// ramp's intensity v, so the PNG looks right anywhere.
bool write_grey_png(const char* path, const std::vector<std::uint8_t>& indices) {
    std::vector<std::uint8_t> greys(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        greys[i] = widen_dac_value(indices[i]);
    }
    std::string error;
    if (write_png_file(path, frame_width, frame_height, PngColours::grey, greys.data(), error)) {
        return true;
    }
    std::fprintf(stderr, "draw_background: %s\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_background OUTPUT.png\n");
        return 2;
    }
    return write_grey_png(argv[1], draw_picture()) ? 0 : 1;
}
