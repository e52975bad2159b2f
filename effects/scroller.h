// The sine scroller's pieces, open to tests and tools: the wave and the drawing from any font
// and text laid out like the compiled-in ones.
#pragma once

#include <cstdint>

// The scroller's vertical offset at screen column sx: trunc(8 sin(0.05 sx)), -7..7.
std::int16_t scroller_wave_offset(std::int16_t screen_column);

// draw_scroller over the given arrays: `glyphs` holds 100 glyphs of 20 x 20 in the font's
// layout, `text` 4 chunks of 276 characters. draw_scroller(p) is this with font, scroll_text.
void draw_scroller_from(const std::uint8_t* glyphs, const std::uint8_t* text,
                        std::uint32_t scroll_pos);
