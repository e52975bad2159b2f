// The sine scroller: the 1024-character strip runs through a wave that stands still on the
// screen, each glyph column shifted on its own, coloured by its place in the 20 x 20 cell.
#include "effects/scroller.h"

#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "assets/assets.h"
#include "effects/arith.h"
#include "effects/effects.h"
#include "effects/sine_cosine.h"
#include "video/frame.h"

namespace {

constexpr int char_width_px = glyph_size;
constexpr int first_column = 8;  // the loop runs over x = 8..331: 324 columns
constexpr int column_end = 332;
constexpr int top_row = 12;
constexpr int colour_base = 192;  // the cycled band

// The wave as a function of the screen column, for every column that can be drawn. The sine
// is taken exactly as per column (sx * 0.05 first, then the sine, then * 8), so the table
// holds the very values the per-column evaluation gives.
std::array<std::int16_t, frame_width> compute_wave_table() {
    std::array<std::int16_t, frame_width> table{};
    for (int sx = 0; sx < frame_width; ++sx) {
        table[sx] = scroller_wave_offset(static_cast<std::int16_t>(sx));
    }
    return table;
}

const std::array<std::int16_t, frame_width> wave_table = compute_wave_table();

// Strip character k lives in chunk k div 256 (mod 4), at k mod 256 within it; the 20 bytes
// after the first 256 of a chunk are never shown.
std::uint8_t strip_char(const std::uint8_t* text, std::uint16_t k) {
    const unsigned chunk = (k / scroll_chunk_shown) % scroll_chunks;
    return text[chunk * scroll_chunk_bytes + k % scroll_chunk_shown];
}

// Bit r set where row r of a 20-byte glyph column holds ink.
std::uint32_t ink_rows(const std::uint8_t* column) {
#if defined(__SSE2__)
    static_assert(glyph_size == 20);
    const __m128i zero = _mm_setzero_si128();
    const __m128i rows_0_15 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column));
    std::uint32_t rows_16_19 = 0;
    std::memcpy(&rows_16_19, column + 16, 4);
    const __m128i tail = _mm_cvtsi32_si128(static_cast<int>(rows_16_19));
    const auto paper_0_15 =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(rows_0_15, zero)));
    const auto paper_16_19 =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(tail, zero))) & 0xF;
    return ~(paper_0_15 | paper_16_19 << 16) & 0xFFFFF;
#else
    std::uint32_t ink = 0;
    for (int r = 0; r < glyph_size; ++r) ink |= static_cast<std::uint32_t>(column[r] != 0) << r;
    return ink;
#endif
}

}  // namespace

std::int16_t scroller_wave_offset(std::int16_t screen_column) {
    return trunc16(show_sin(static_cast<double>(screen_column) * 0.05) * 8.0);
}

void draw_scroller_from(const std::uint8_t* glyphs, const std::uint8_t* text,
                        std::uint32_t scroll_pos) {
    // One unsigned 32-bit division splits the position into whole characters and the pixel
    // offset within the first one.
    const std::uint32_t q32 = scroll_pos / char_width_px;
    const auto rem = static_cast<int>(scroll_pos % char_width_px);
    const auto q = static_cast<std::uint16_t>(q32);

    for (int x = first_column; x < column_end; ++x) {
        const int sx = x - rem;  // -11..331
        if (sx < 0 || sx >= frame_width) continue;
        const int yoff = wave_table[sx];
        const auto k = static_cast<std::uint16_t>(q + x / char_width_px);
        const int col = x % char_width_px;
        const int code = strip_char(text, k);
        // Codes without a glyph (below 32 or above 131) draw nothing.
        if (code < first_glyph_code || code >= first_glyph_code + glyph_count) continue;
        const std::uint8_t* glyph_column =
            glyphs + static_cast<std::size_t>(code - first_glyph_code) * glyph_bytes +
            static_cast<std::size_t>(col) * glyph_size;
        std::uint8_t* pixel = back_buffer + pixel_offset(sx, top_row + yoff);
        // Only the ink pixels are visited, found through a mask of the column's non-zero
        // bytes: ink and paper alternate too unpredictably down a column for a branch per pixel.
        for (std::uint32_t ink = ink_rows(glyph_column); ink != 0; ink &= ink - 1) {
            const int r = std::countr_zero(ink);
            pixel[r * frame_width] =
                static_cast<std::uint8_t>(colour_base + glyph_column[r] + 2 * (col + r));
        }
    }
}

void draw_scroller(std::uint32_t scroll_pos) {
    draw_scroller_from(font, scroll_text, scroll_pos);
}
