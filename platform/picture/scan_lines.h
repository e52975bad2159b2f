// The look of a VGA monitor over vga scaling, for the processor's scaler: the formulas of
// scan_line_look.glsl, which the shader is made with too, and the row's points packed for the
// scaler's tables.
#pragma once

#include <cstdint>

namespace sdl {

#define SCAN_LINE_FUNCTION constexpr
#include "platform/picture/scan_line_look.glsl"
#undef SCAN_LINE_FUNCTION

enum class ScanLineLook {
    none = scan_line_look_none,
    soft = scan_line_look_soft,
    full = scan_line_look_full,
};

// The look at a picture `height` window rows tall.
constexpr ScanLineLook scan_line_look(int height) {
    return static_cast<ScanLineLook>(scan_line_look_at(height));
}

// Where the four points of window row `y` (of `height`) lie within their lines, in 1/256 of a
// line each, one a byte: rows with the same places look alike.
std::uint32_t scan_line_places(int y, int height);

// The sum over a row's four points of the beam's gain at channel value `value` (0 to 255),
// each in 1/4096.
int scan_line_gain(ScanLineLook look, std::uint32_t places, int value);

}  // namespace sdl
