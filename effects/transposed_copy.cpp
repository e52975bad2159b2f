#include "effects/transposed_copy.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Byte by byte: for blocks too narrow or too short for a square of words.
void copy_transposed_bytes(const std::uint8_t* source, int columns, int rows,
                           std::uint8_t* destination, std::size_t stride) {
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) destination[r * stride + c] = source[c * rows + r];
    }
}

// Covers the block with tiles of `tile_columns` x `tile_rows`, each handed to
// copy_tile(source, rows, destination, stride) at its top-left corner. The last tile along each
// side is set flush with the block's edge, overlapping the one before it: the bytes they share
// are written twice, with the same values, and no tile reaches outside the block.
template <int tile_columns, int tile_rows, typename CopyTile>
void copy_in_tiles(const std::uint8_t* source, int columns, int rows, std::uint8_t* destination,
                   std::size_t stride, CopyTile copy_tile) {
    for (int r0 = 0; r0 < rows; r0 += tile_rows) {
        const int r = std::min(r0, rows - tile_rows);
        for (int c0 = 0; c0 < columns; c0 += tile_columns) {
            const int c = std::min(c0, columns - tile_columns);
            copy_tile(source + static_cast<std::size_t>(c) * rows + r, rows,
                      destination + r * stride + c, stride);
        }
    }
}

// The bytes of a word are taken in memory order, byte b in bits 8b..8b+7.
static_assert(std::endian::native == std::endian::little);

// Swaps the bytes under `mask` shifted up by `shift` bits in a with those under `mask` in b.
template <int shift>
void swap_bytes(std::uint64_t& a, std::uint64_t& b, std::uint64_t mask) {
    const std::uint64_t t = ((a >> shift) ^ b) & mask;
    a ^= t << shift;
    b ^= t;
}

// An 8 x 8 square in eight words, word k holding source column k. Transposing a matrix of four
// quarters swaps the two off the diagonal and transposes each quarter: 4 x 4 quarters, then
// 2 x 2 ones within them, then single bytes, every square of a size at once. Written out in
// full so that the words stay in registers.
void copy_square_in_words(const std::uint8_t* source, int rows, std::uint8_t* destination,
                          std::size_t stride) {
    std::uint64_t w0, w1, w2, w3, w4, w5, w6, w7;
    std::memcpy(&w0, source, 8);
    std::memcpy(&w1, source + rows, 8);
    std::memcpy(&w2, source + 2 * rows, 8);
    std::memcpy(&w3, source + 3 * rows, 8);
    std::memcpy(&w4, source + 4 * rows, 8);
    std::memcpy(&w5, source + 5 * rows, 8);
    std::memcpy(&w6, source + 6 * rows, 8);
    std::memcpy(&w7, source + 7 * rows, 8);
    constexpr std::uint64_t quarters = 0x00000000FFFFFFFFull;
    swap_bytes<32>(w0, w4, quarters);
    swap_bytes<32>(w1, w5, quarters);
    swap_bytes<32>(w2, w6, quarters);
    swap_bytes<32>(w3, w7, quarters);
    constexpr std::uint64_t pairs = 0x0000FFFF0000FFFFull;
    swap_bytes<16>(w0, w2, pairs);
    swap_bytes<16>(w1, w3, pairs);
    swap_bytes<16>(w4, w6, pairs);
    swap_bytes<16>(w5, w7, pairs);
    constexpr std::uint64_t singles = 0x00FF00FF00FF00FFull;
    swap_bytes<8>(w0, w1, singles);
    swap_bytes<8>(w2, w3, singles);
    swap_bytes<8>(w4, w5, singles);
    swap_bytes<8>(w6, w7, singles);
    std::memcpy(destination, &w0, 8);
    std::memcpy(destination + stride, &w1, 8);
    std::memcpy(destination + 2 * stride, &w2, 8);
    std::memcpy(destination + 3 * stride, &w3, 8);
    std::memcpy(destination + 4 * stride, &w4, 8);
    std::memcpy(destination + 5 * stride, &w5, 8);
    std::memcpy(destination + 6 * stride, &w6, 8);
    std::memcpy(destination + 7 * stride, &w7, 8);
}

#if defined(__SSE2__)
// A tile of 16 columns by 8 rows in SSE2 vectors, loaded as 8 bytes of each column. Each round
// interleaves neighbouring vectors in units twice as wide as the round before, pairing columns
// 2k and 2k + 1 into 2-byte units, those into 4-byte units of four columns, then 8-byte halves of
// eight columns, and last whole rows of sixteen. The loops are unrolled by request, so that the
// vectors stay in registers at every optimisation level.
void copy_tile_in_vectors(const std::uint8_t* source, int rows, std::uint8_t* destination,
                          std::size_t stride) {
    __m128i pairs[8];  // pairs[k]: columns 2k, 2k + 1 of rows 0..7
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        const __m128i even =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + 2 * k * rows));
        const __m128i odd =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + (2 * k + 1) * rows));
        pairs[k] = _mm_unpacklo_epi8(even, odd);
    }
    __m128i quads[8];  // quads[2g], quads[2g + 1]: columns 4g..4g + 3 of rows 0..3, 4..7
#pragma GCC unroll 4
    for (int g = 0; g < 4; ++g) {
        quads[2 * g] = _mm_unpacklo_epi16(pairs[2 * g], pairs[2 * g + 1]);
        quads[2 * g + 1] = _mm_unpackhi_epi16(pairs[2 * g], pairs[2 * g + 1]);
    }
    __m128i halves[8];  // halves[4h + q]: columns 8h..8h + 7 of rows 2q, 2q + 1
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
#pragma GCC unroll 2
        for (int u = 0; u < 2; ++u) {
            const __m128i left = quads[4 * h + u];
            const __m128i right = quads[4 * h + 2 + u];
            halves[4 * h + 2 * u] = _mm_unpacklo_epi32(left, right);
            halves[4 * h + 2 * u + 1] = _mm_unpackhi_epi32(left, right);
        }
    }
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
        const __m128i first = _mm_unpacklo_epi64(halves[q], halves[4 + q]);
        const __m128i second = _mm_unpackhi_epi64(halves[q], halves[4 + q]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 2 * q * stride), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + (2 * q + 1) * stride), second);
    }
}
#endif

}  // namespace

void copy_transposed_in_words(const std::uint8_t* source, int columns, int rows,
                              std::uint8_t* destination, std::size_t stride) {
    if (columns < 8 || rows < 8) {
        copy_transposed_bytes(source, columns, rows, destination, stride);
        return;
    }
    copy_in_tiles<8, 8>(source, columns, rows, destination, stride, copy_square_in_words);
}

void copy_transposed(const std::uint8_t* source, int columns, int rows, std::uint8_t* destination,
                     std::size_t stride) {
#if defined(__SSE2__)
    if (columns >= 16 && rows >= 8) {
        copy_in_tiles<16, 8>(source, columns, rows, destination, stride, copy_tile_in_vectors);
        return;
    }
#endif
    copy_transposed_in_words(source, columns, rows, destination, stride);
}
