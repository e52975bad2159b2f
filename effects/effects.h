// The drawing routines. Each writes only into the back buffer, over what the frame holds, and
// keeps no state between calls; `phase` is the calling show loop's signed 16-bit frame counter.
#pragma once

#include <cstddef>
#include <cstdint>

// 200 rows of 125 palette indices (200..245); entry (i, j) is shown at pixel (18 + i, 55 + j).
constexpr int plasma_rows = 200;
constexpr int plasma_columns = 125;
constexpr std::size_t plasma_table_bytes = static_cast<std::size_t>(plasma_rows) * plasma_columns;
extern std::uint8_t plasma_table[plasma_table_bytes];

void build_plasma_table();
void draw_plasma_panel(std::int16_t phase);
void draw_dot_tunnel(std::int16_t phase);
void draw_bob_chain_a(std::int16_t phase, std::int16_t colour_base);
void draw_bob_chain_b(std::int16_t phase, std::int16_t colour_base);
void draw_scroller(std::uint32_t scroll_pos);
