// The Frame: 320 x 200 palette indices, row-major, top row first, pixel (x, y) at y * 320 + x.
// The back buffer, the background picture and video memory in mode 13h share this layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

constexpr int frame_width = mode_13h_width;
constexpr int frame_height = mode_13h_height;
constexpr std::size_t frame_bytes = static_cast<std::size_t>(frame_width) * frame_height;

// The plasma panel: black in the background picture; the plasma fills it, the dot tunnel is
// clipped to it and bob chain A moves inside it.
constexpr int panel_left = 18;
constexpr int panel_top = 55;
constexpr int panel_width = 200;
constexpr int panel_height = 125;
constexpr int panel_right = panel_left + panel_width - 1;   // 217
constexpr int panel_bottom = panel_top + panel_height - 1;  // 179

constexpr std::size_t pixel_offset(int x, int y) {
    return static_cast<std::size_t>(y) * frame_width + static_cast<std::size_t>(x);
}

// The off-screen frame every drawing routine writes into. Allocated by run_show for the whole
// main show.
extern std::uint8_t* back_buffer;
// Video memory: constant from program start, written only by present_frame.
extern std::uint8_t* const screen;
