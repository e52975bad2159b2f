#include <cstring>

#include "assets/assets.h"
#include "effects/arith.h"
#include "effects/effects.h"
#include "effects/sine_cosine.h"
#include "video/frame.h"

namespace {

// A sprite row of 24 bytes, handled as three 8-byte words with the bytes side by side: every
// operation below works on each byte on its own, so the byte order in a word does not matter.
constexpr int words_per_row = ball_size / 8;
static_assert(words_per_row * 8 == ball_size);
using Word = std::uint64_t;
constexpr Word low_seven_bits = 0x7F7F7F7F7F7F7F7Full;
constexpr Word high_bits = 0x8080808080808080ull;
constexpr Word every_byte_one = 0x0101010101010101ull;

// A row's first 16 bytes as one value of two words, which GCC and Clang keep in a vector
// register where the processor has them: a row then takes two reads and writes of the frame
// instead of three.
using WordPair = Word __attribute__((vector_size(16)));

// The ball ready to stamp with one colour base: per row, the opaque bytes' colours (base + shade,
// low 8 bits) and a mask of 0xFF where the frame shows through (the sprite's 0), 0 elsewhere;
// bytes 0..15 as a pair of words, 16..23 as one.
struct StampedRow {
    WordPair colour_head, keep_head;
    Word colour_tail, keep_tail;
};
struct StampedBall {
    StampedRow rows[ball_size];
};

// Byte-wise a + b, each byte wrapping on its own.
constexpr Word add_bytes(Word a, Word b) {
    return ((a & low_seven_bits) + (b & low_seven_bits)) ^ ((a ^ b) & high_bits);
}

// 0xFF in every byte of w that is not 0, 0 elsewhere.
constexpr Word nonzero_bytes(Word w) {
    const Word top = (((w & low_seven_bits) + low_seven_bits) | w) & high_bits;
    return (top >> 7) * 0xFF;
}

StampedBall stamp_ball(std::int16_t colour_base) {
    const Word base = every_byte_one * static_cast<std::uint8_t>(colour_base);
    StampedBall ball;
    for (int r = 0; r < ball_size; ++r) {
        Word colour[words_per_row], keep[words_per_row];
#pragma GCC unroll 3
        for (int w = 0; w < words_per_row; ++w) {
            Word shades;
            std::memcpy(&shades, ball_sprite + r * ball_size + w * 8, sizeof shades);
            const Word opaque = nonzero_bytes(shades);
            colour[w] = add_bytes(shades, base) & opaque;
            keep[w] = ~opaque;
        }
        StampedRow& row = ball.rows[r];
        row.colour_head = WordPair{colour[0], colour[1]};
        row.keep_head = WordPair{keep[0], keep[1]};
        row.colour_tail = colour[2];
        row.keep_tail = keep[2];
    }
    return ball;
}

// One bob with its top-left pixel at (left, top); transparent sprite bytes keep the frame's.
void draw_bob(const StampedBall& ball, int left, int top) {
    for (int r = 0; r < ball_size; ++r) {
        const StampedRow& stamp = ball.rows[r];
        std::uint8_t* row = back_buffer + pixel_offset(left, top + r);
        WordPair head;
        std::memcpy(&head, row, sizeof head);
        head = (head & stamp.keep_head) | stamp.colour_head;
        std::memcpy(row, &head, sizeof head);
        Word tail;
        std::memcpy(&tail, row + sizeof head, sizeof tail);
        tail = (tail & stamp.keep_tail) | stamp.colour_tail;
        std::memcpy(row + sizeof head, &tail, sizeof tail);
    }
}

}  // namespace

// Ten bobs on a Lissajous path inside the plasma panel. The colour base also sets how far
// apart the bobs are along the path: 128 spreads them three times as far as 64.
void draw_bob_chain_a(std::int16_t phase, std::int16_t colour_base) {
    const int spread = colour_base / 32 - 1;
    const StampedBall ball = stamp_ball(colour_base);
    // The positions first: their sines and cosines, independent of each other, then overlap.
    std::int16_t bob_x[10], bob_y[10];
    for (int k = 0; k < 10; ++k) {
        bob_x[k] = trunc16(show_sin((k * 0.3) * spread + phase * 0.07) * 80.0 + 84.0);
        bob_y[k] = trunc16(show_cos((k * 0.4) * spread + phase * 0.05) * 45.0 + 49.0);
    }
    for (int k = 0; k < 10; ++k) draw_bob(ball, bob_x[k] + panel_left, bob_y[k] + panel_top);
}

// Eight bobs winding across the strip above the panel.
void draw_bob_chain_b(std::int16_t phase, std::int16_t colour_base) {
    const StampedBall ball = stamp_ball(colour_base);
    std::int16_t bob_x[8], bob_y[8];
    for (int k = 0; k < 8; ++k) {
        bob_x[k] = trunc16(show_sin(k * 0.3 + phase * 0.04) * 120.0 + 140.0);
        bob_y[k] = trunc16(show_cos(k * 0.4 + phase * 0.03) * 10.0 + 18.0);
    }
    for (int k = 0; k < 8; ++k) draw_bob(ball, bob_x[k], bob_y[k]);
}
