// The icon the program gives its window on Linux, where the window manager and the task bar
// show what the window itself says (_NET_WM_ICON); a Windows program's icon is its resource.
// Drawn at build time from a frame of the show, as the installed icons are (tools/icon).
#pragma once

#include <cstdint>

namespace sdl {

constexpr int window_icon_size = 64;
// window_icon_size x window_icon_size pixels, row by row, each red, green, blue.
extern const std::uint8_t window_icon_rgb[];

}  // namespace sdl
