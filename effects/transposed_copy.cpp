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

// Covers the block with squares of side `side`, each handed to copy_square(source, rows,
// destination, stride) at its top-left corner. The last square along each side is set flush
// with the block's edge, overlapping the one before it: the bytes they share are written twice,
// with the same values, and no square reaches outside the block.
template <int side, typename CopySquare>
void copy_in_squares(const std::uint8_t* source, int columns, int rows, std::uint8_t* destination,
                     std::size_t stride, CopySquare copy_square) {
    if (columns < side || rows < side) {
        copy_transposed_bytes(source, columns, rows, destination, stride);
        return;
    }
    for (int r0 = 0; r0 < rows; r0 += side) {
        const int r = std::min(r0, rows - side);
        for (int c0 = 0; c0 < columns; c0 += side) {
            const int c = std::min(c0, columns - side);
            copy_square(source + static_cast<std::size_t>(c) * rows + r, rows,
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
// A 16 x 16 square in sixteen vectors, vector k holding source column k. Interleaving the
// bytes of vectors k and k + 8 into vectors 2k and 2k + 1 turns the 8-bit position
// (row, column) of every byte, 4 bits each, one bit to the left, around; four rounds swap the
// row and the column.
void copy_square_in_vectors(const std::uint8_t* source, int rows, std::uint8_t* destination,
                            std::size_t stride) {
    __m128i v[16];
    for (int k = 0; k < 16; ++k)
        v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + k * rows));
    for (int round = 0; round < 4; ++round) {
        __m128i next[16];
        for (int k = 0; k < 8; ++k) {
            next[2 * k] = _mm_unpacklo_epi8(v[k], v[k + 8]);
            next[2 * k + 1] = _mm_unpackhi_epi8(v[k], v[k + 8]);
        }
        std::memcpy(v, next, sizeof v);
    }
    for (int k = 0; k < 16; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + k * stride), v[k]);
}
#endif

}  // namespace

void copy_transposed_in_words(const std::uint8_t* source, int columns, int rows,
                              std::uint8_t* destination, std::size_t stride) {
    copy_in_squares<8>(source, columns, rows, destination, stride, copy_square_in_words);
}

void copy_transposed(const std::uint8_t* source, int columns, int rows, std::uint8_t* destination,
                     std::size_t stride) {
#if defined(__SSE2__)
    if (columns >= 16 && rows >= 16) {
        copy_in_squares<16>(source, columns, rows, destination, stride, copy_square_in_vectors);
        return;
    }
#endif
    copy_transposed_in_words(source, columns, rows, destination, stride);
}
