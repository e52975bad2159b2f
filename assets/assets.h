// The data compiled into the program. Each array is built from an editable source under
// assets/ by a compiler under tools/asset_compilers/; the generated sources live in the build
// tree only. The sizes here are each array's only statement of its size: the build refuses a
// compiled asset of any other.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

constexpr std::size_t music_module_bytes = 13107;
constexpr std::size_t font_bytes = 40000;
constexpr std::size_t ball_sprite_bytes = 576;
constexpr std::size_t scroll_text_bytes = 1104;
constexpr std::size_t background_picture_bytes = video_memory_bytes;  // one mode 13h frame

// Font: 100 glyphs of 20 x 20 for codes 32..131, each stored column by column
// (byte col * 20 + row of the glyph), 0 = no ink, 1 = ink.
constexpr int glyph_size = 20;
constexpr int glyph_count = 100;
constexpr int first_glyph_code = 32;
constexpr std::size_t glyph_bytes = static_cast<std::size_t>(glyph_size) * glyph_size;

// Ball sprite: 24 x 24 stored row by row (byte y * 24 + x); 0 transparent, else a shade 14..62.
constexpr int ball_size = 24;

// Scroll text: 4 chunks of 276 characters of which the first 256 are shown.
constexpr int scroll_chunks = 4;
constexpr int scroll_chunk_bytes = 276;
constexpr int scroll_chunk_shown = 256;

extern const std::uint8_t compiled_music_module[music_module_bytes];  // an HSC-Tracker module
extern const std::uint8_t font[font_bytes];
extern const std::uint8_t ball_sprite[ball_sprite_bytes];
extern const std::uint8_t scroll_text[scroll_text_bytes];
extern const std::uint8_t background_picture[background_picture_bytes];
