// The look of a VGA monitor: mode 13h's 200 rows were scanned twice each, so the monitor drew
// 400 lines over the picture's height, with darker gaps between them.
//
// Each line is the trace of an electron beam whose spot grows with its current: a bright
// colour draws a wide line that nearly fills the gap to the next, a dark one a thin line with
// a dark gap. The brightness of a window row is the sum of the two nearest lines' beam
// profiles at its distance from them, taken at four points down the row (its area, so that
// no row catches only a peak or a gap), as a gain on the colour the sharp rule gives that
// row. Where a line has at least about 5 window rows (2,000 and more), that is the full look,
// with the faint stripes of red, green and blue phosphor of an aperture grille, one column
// each. With fewer, a sharp beam profile would beat against the rows (moiré), so the softer
// form is a smooth wave of one frequency whose depth falls for bright colours. Below 2.5 rows
// a line the sharp rule is shown as it is.
//
// Everything is whole numbers, so that the processor's scaler and the shader
// (platform/shaders/picture.frag, which repeats these formulas) give the same pixels.
#pragma once

#include <algorithm>
#include <cstdint>

namespace sdl {

enum class ScanLineLook { none, soft, full };

constexpr int scan_lines = 400;
constexpr int scan_line_samples = 4;  // points down each window row

// The picture rows each look needs: 5 window rows a line for the full one, 2.5 for the soft.
constexpr int scan_line_full_rows = 5 * scan_lines;
constexpr int scan_line_soft_rows = scan_line_full_rows / 2;

// The look at a picture `height` window rows tall.
constexpr ScanLineLook scan_line_look(int height) {
    if (height >= scan_line_full_rows) return ScanLineLook::full;
    if (height >= scan_line_soft_rows) return ScanLineLook::soft;
    return ScanLineLook::none;
}

// Where the four points of window row `y` (of `height`) lie within their lines, in 1/256 of a
// line each, one a byte: rows with the same places look alike.
std::uint32_t scan_line_places(int y, int height);

// The sum over a row's four points of the beam's gain at channel value `value` (0 to 255),
// each in 1/4096.
int scan_line_gain(ScanLineLook look, std::uint32_t places, int value);

// The phosphor stripe a picture column lies on (0 red, 1 green, 2 blue), and the gain of a
// channel on it in 1/16: a little more for its own colour, a little less for the others.
constexpr int phosphor_stripe(int column) {
    return column % 3;
}
constexpr int phosphor_lit = 18;
constexpr int phosphor_unlit = 15;
constexpr int phosphor_none = 16;

// A channel's value as shown: `value` through the row's gain sum and the phosphor's gain.
constexpr int lit_channel(int value, int gain, int phosphor) {
    return std::min(255, (value * gain * phosphor + (1 << 17)) >> 18);
}

}  // namespace sdl
