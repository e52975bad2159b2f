// The drawing routines. Each writes only into the back buffer, over what the frame holds, and
// keeps no state between calls; `phase` is the calling show loop's signed 16-bit frame counter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "video/frame.h"

// The plasma's palette indices (200..245), one per pixel of the panel, screen column by screen
// column: entry (i, j) at i * panel_height + j is shown at pixel (panel_left + i, panel_top + j).
constexpr std::size_t plasma_table_bytes = static_cast<std::size_t>(panel_width) * panel_height;
extern std::uint8_t plasma_table[plasma_table_bytes];

void build_plasma_table();
void draw_plasma_panel(std::int16_t phase);
void draw_dot_tunnel(std::int16_t phase);
// A chain's colour base is the first palette entry of the ramp it is drawn in (64 orange, 128
// light green, video/palette.h); for chain A it also sets how far apart its balls are.
void draw_bob_chain_a(std::int16_t phase, std::int16_t colour_base);
void draw_bob_chain_b(std::int16_t phase, std::int16_t colour_base);
void draw_scroller(std::uint32_t scroll_pos);
