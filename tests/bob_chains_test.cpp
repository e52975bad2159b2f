/*
 * Holds the two bob chains to a slow, plain reckoning of the same frames. The path functions work
 * out the bobs' top-left pixels from the formulas, reference_stamp paints the sprite there into
 * one EffectFrame, and the drawing function paints into another; the pixel arrays must then match.
 * The drawing functions write to the EffectFrame made last, so a test makes the frame it draws
 * into after the one it compares with. Other tests pin the reference paths to fixed positions and
 * check what the colour base does.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "effects/sine_cosine.h"
#include "tests/effect_frame.h"

namespace {

using Position = std::pair<int, int>;  // a bob's top-left frame pixel

// The two chains' paths exactly as the formulas give them.
std::vector<Position> chain_a_with_spread(std::int16_t phase, int spread) {
    std::vector<Position> bobs;
    for (int k = 0; k < 10; ++k) {
        // The conversion cuts toward zero after the offset is added. Bob 1 at phase 0 with spread
        // 3 has x = 84 + 80 * sin(0.9) = 146.67, cut to 146; panel_left then makes it 164.
        const int bob_x =
            static_cast<std::int16_t>(show_sin((k * 0.3) * spread + phase * 0.07) * 80.0 + 84.0);
        const int bob_y =
            static_cast<std::int16_t>(show_cos((k * 0.4) * spread + phase * 0.05) * 45.0 + 49.0);
        bobs.emplace_back(bob_x + panel_left, bob_y + panel_top);
    }
    return bobs;
}

std::vector<Position> reference_chain_a(std::int16_t phase, std::int16_t colour_base) {
    return chain_a_with_spread(phase, colour_base / 32 - 1);
}

// Chain B's positions are frame pixels already, with no panel offset: x stays within 20 to 260 and
// y within 8 to 28.
std::vector<Position> reference_chain_b(std::int16_t phase) {
    std::vector<Position> bobs;
    for (int k = 0; k < 8; ++k) {
        const int bob_x =
            static_cast<std::int16_t>(show_sin(k * 0.3 + phase * 0.04) * 120.0 + 140.0);
        const int bob_y = static_cast<std::int16_t>(show_cos(k * 0.4 + phase * 0.03) * 10.0 + 18.0);
        bobs.emplace_back(bob_x, bob_y);
    }
    return bobs;
}

// Stamps the sprite pixel by pixel, column by column, skipping its zeros.
void reference_stamp(EffectFrame& frame, const std::vector<Position>& bobs,
                     std::int16_t colour_base) {
    std::uint8_t* pixels = frame.pixels().data();
    for (const auto& [left, top] : bobs) {
        for (int c = 0; c < 24; ++c) {
            for (int r = 0; r < 24; ++r) {
                const int v = ball_sprite[r * 24 + c];
                // The sum keeps its low 8 bits: with base -40, shade 14 gives -26, stored as 230.
                // Where bobs overlap the later one wins, so the order of the path matters.
                if (v != 0)
                    pixels[pixel_offset(left + c, top + r)] =
                        static_cast<std::uint8_t>(colour_base + v);
            }
        }
    }
}

// Clears just the squares under the bobs, not the whole frame. That is enough because the two
// frames were found equal beforehand, so nothing lies outside the squares.
void wipe_bobs(EffectFrame& frame, const std::vector<Position>& bobs, std::uint8_t blank) {
    for (const auto& [left, top] : bobs) {
        for (int r = 0; r < 24; ++r)
            std::memset(frame.pixels().data() + pixel_offset(left, top + r), blank, 24);
    }
}

struct Chain {
    const char* name;
    void (*draw)(std::int16_t, std::int16_t);
    std::int16_t colour_base;
    std::vector<Position> (*path)(std::int16_t phase, std::int16_t colour_base);
    int left, right, top, bottom;  // the pixels the chain can reach
};

std::vector<Position> path_a(std::int16_t phase, std::int16_t base) {
    return reference_chain_a(phase, base);
}
// Takes the base just to fit Chain::path, so one loop can test both chains.
std::vector<Position> path_b(std::int16_t phase, std::int16_t) {
    return reference_chain_b(phase);
}

// Every phase, against the formulas; and every bob inside the rectangle its chain can reach.
TEST(BobChains, MatchTheFormulasAtEveryPhaseAndStayInTheirRectangles) {
    // The limits follow from the formulas plus 23 for the sprite's far edge. For chain B, x runs
    // from 140 - 120 = 20 to 140 + 120 + 23 = 283.
    const Chain chains[] = {
        {"A, base 128", draw_bob_chain_a, 128, path_a, 22, 205, 59, 172},
        {"A, base 64", draw_bob_chain_a, 64, path_a, 22, 205, 59, 172},
        {"B, base 128", draw_bob_chain_b, 128, path_b, 20, 283, 8, 51},
    };
    for (const Chain& chain : chains) {
        EffectFrame expected;
        EffectFrame actual;  // the back buffer
        const std::uint8_t blank = actual.at(0, 0);
        // An int counter, since a 16-bit one could not pass 32767 and the loop would not end.
        for (int p = -32768; p <= 32767; ++p) {
            const auto phase = static_cast<std::int16_t>(p);
            const std::vector<Position> bobs = chain.path(phase, chain.colour_base);
            for (const auto& [left, top] : bobs) {
                // Checked before stamping, because reference_stamp writes wherever a position
                // points.
                ASSERT_TRUE(left >= chain.left && left + 23 <= chain.right && top >= chain.top &&
                            top + 23 <= chain.bottom)
                    << chain.name << ": bob at (" << left << ", " << top << ") at phase " << p;
            }
            reference_stamp(expected, bobs, chain.colour_base);
            chain.draw(phase, chain.colour_base);
            ASSERT_EQ(actual.pixels(), expected.pixels()) << chain.name << " at phase " << p;
            // Wipe the bobs' squares, so the next phase starts from a blank frame.
            wipe_bobs(expected, bobs, blank);
            wipe_bobs(actual, bobs, blank);
        }
    }
}

TEST(BobChains, KnownPositions) {
    struct Case {
        const char* what;
        std::vector<Position> bobs;
        std::size_t bob;
        Position top_left;
    };
    // Fixed numbers for the reference paths, which the pixel comparisons take as right.
    const Case cases[] = {
        {"A, phase 0, base 128", reference_chain_a(0, 128), 0, {102, 149}},
        {"A, phase 0, base 128", reference_chain_a(0, 128), 1, {164, 120}},
        {"A, phase 0, base 64", reference_chain_a(0, 64), 0, {102, 149}},
        {"A, phase 0, base 64", reference_chain_a(0, 64), 1, {125, 145}},
        {"B, phase 0", reference_chain_b(0), 0, {140, 28}},
        {"B, phase 0", reference_chain_b(0), 7, {243, 8}},
        // 6 * 0.3 and -45 * 0.04, each rounded on its own, do not cancel: the sine is just below 0.
        {"B, phase -45", reference_chain_b(-45), 6, {139, 22}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bobs[c.bob], c.top_left) << c.what << ", bob " << c.bob;
}

TEST(BobChains, ColourBaseSetsChainASpread) {
    // 128 -> spread 3, 64 -> 1, 40 -> 0 (all ten bobs on one spot), -40 -> -2 (toward zero);
    // the colours are the base's low 8 bits plus the shade, so -40 wraps.
    struct Case {
        std::int16_t colour_base;
        int spread;
    };
    for (const Case c : {Case{128, 3}, Case{64, 1}, Case{40, 0}, Case{-40, -2}}) {
        for (const int p : {0, 1, 777, -45, -32768, 32767}) {
            const auto phase = static_cast<std::int16_t>(p);
            EffectFrame expected;
            reference_stamp(expected, chain_a_with_spread(phase, c.spread), c.colour_base);
            EffectFrame actual;
            draw_bob_chain_a(phase, c.colour_base);
            ASSERT_EQ(actual.pixels(), expected.pixels())
                << "base " << c.colour_base << ", phase " << p;
        }
    }
    const std::vector<Position> together = chain_a_with_spread(123, 0);
    // With spread 0 the bob number drops out of the formula, so ten copies of the first bob equal
    // the whole chain.
    EXPECT_EQ(std::vector<Position>(10, together[0]), together);
}

TEST(BobChains, ChainBIgnoresItsColourBaseForThePath) {
    // Frames filled with 0 make drawn pixels easy to tell: neither base plus a shade of 14 to 62
    // gives 0.
    EffectFrame base_128(0);
    draw_bob_chain_b(300, 128);
    EffectFrame base_64(0);
    draw_bob_chain_b(300, 64);
    for (std::size_t i = 0; i < frame_bytes; ++i) {
        ASSERT_EQ(base_128.pixels()[i] != 0, base_64.pixels()[i] != 0) << "byte " << i;
        if (base_64.pixels()[i] != 0) {
            // The same pixels, with colours 128 - 64 = 64 apart.
            ASSERT_EQ(base_128.pixels()[i], base_64.pixels()[i] + 64);
        }
    }
}

TEST(BobChains, OpaqueSpriteBytesAddTheBaseAndZerosShowTheFrame) {
    EffectFrame frame;
    const std::uint8_t blank = frame.at(0, 0);
    draw_bob_chain_a(0, 128);
    // Bob 0 of chain A at phase 0 is at (102, 149) and bob 9 is far from it.
    EXPECT_EQ(frame.at(116, 156), 190);    // sprite (14, 7), the highlight: 128 + 62
    EXPECT_EQ(frame.at(102, 149), blank);  // the transparent corner
}

}  // namespace
