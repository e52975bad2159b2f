/*
 * Checks draw_dot_tunnel against a slow reference that works out 32 rings of 32 dots straight from
 * the formulas. One test compares whole frames at all 65536 phases; the others pin fixed numbers
 * for rounding, dot counts, colours and wraparound, the last of them on the reference alone. The
 * reference lists clipped dots too, in drawing order, so dot j of ring i is at index 32 * i + j.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "effects/effects.h"
#include "effects/sine_cosine.h"
#include "tests/effect_frame.h"

namespace {

struct TunnelDot {
    int centre_x_offset, centre_y_offset;  // of the dot's ring
    int x, y;                              // before the clip test
    std::uint8_t colour;
    bool drawn;
};

// The tunnel exactly as the formulas give it, one dot after the other: every dot's angle,
// sine and cosine computed afresh, nothing shared between rings.
std::vector<TunnelDot> reference_tunnel_dots(std::int16_t phase) {
    std::vector<TunnelDot> dots;
    dots.reserve(1024);
    for (int i = 0; i < 32; ++i) {
        // The sum wraps in 16 bits: phase 32767 with i = 1 gives -32768, which flips the sign of
        // both sines below.
        const auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>(phase + i));
        const int cx = static_cast<std::int16_t>(show_sin(s * 0.08) * 16.0);
        const int cy = static_cast<std::int16_t>(show_sin(s * 0.1) * 16.0);
        const int r = 4 * (i + 2);
        for (int j = 0; j < 32; ++j) {
            // Narrowing to float is part of the formula: the rounded angle can move a coordinate
            // across a whole number, and so the dot by a pixel.
            const float angle = static_cast<float>(((phase * 0.1 + j) * 3.14159) * 0.0625);
            const double wide_angle = angle;
            // The centre was already cut to a whole number; the cast cuts the complete sum, not
            // the sine term alone. A sum of 124.99 becomes 124.
            const int x = static_cast<std::int16_t>(show_sin(wide_angle) * r + (117 + cx));
            const int y = static_cast<std::int16_t>(show_cos(wide_angle) * r + (117 + cy));
            const auto difference = static_cast<std::int16_t>(2 * i - phase);
            // The mask keeps the colour in 31 to 62, also for a negative difference: at phase 1,
            // ring 0 has -1 & 31 = 31, so colour 62.
            const auto colour = static_cast<std::uint8_t>(31 + (difference & 31));
            const bool drawn =
                panel_left <= x && x <= panel_right && panel_top <= y && y <= panel_bottom;
            dots.push_back({cx, cy, x, y, colour, drawn});
        }
    }
    return dots;
}

// Dots may share a pixel, and the later one wins, so the list must be painted in its own order.
void paint(const std::vector<TunnelDot>& dots, EffectFrame& frame) {
    for (const TunnelDot& d : dots) {
        if (d.drawn) frame.at(d.x, d.y) = d.colour;
    }
}

TEST(DotTunnel, MatchesTheFormulasAtEveryPhase) {
    EffectFrame expected;
    EffectFrame actual;  // the back buffer
    const std::vector<std::uint8_t> blank = actual.pixels();
    // The clip edges, seen at least once over all phases: the columns 17, 18, 217, 218 with the
    // row inside the panel, and the rows 54, 55, 179, 180 with the column inside.
    std::set<std::pair<char, int>> edges_seen;
    // The counter is an int because a 16-bit one could never pass 32767 and end the loop.
    for (int p = -32768; p <= 32767; ++p) {
        const auto phase = static_cast<std::int16_t>(p);
        const std::vector<TunnelDot> dots = reference_tunnel_dots(phase);
        paint(dots, expected);
        draw_dot_tunnel(phase);
        // Stops at the first phase that differs: the clean-up below restores only the reference's
        // dots, so a stray pixel would spoil every later phase too.
        ASSERT_EQ(actual.pixels(), expected.pixels()) << "phase " << p;
        for (const TunnelDot& d : dots) {
            const bool row_inside = d.y >= panel_top && d.y <= panel_bottom;
            const bool column_inside = d.x >= panel_left && d.x <= panel_right;
            if (row_inside && (d.x == panel_left - 1 || d.x == panel_left || d.x == panel_right ||
                               d.x == panel_right + 1)) {
                edges_seen.insert({'x', d.x});
            }
            if (column_inside && (d.y == panel_top - 1 || d.y == panel_top || d.y == panel_bottom ||
                                  d.y == panel_bottom + 1)) {
                edges_seen.insert({'y', d.y});
            }
            // Put back what the dot covered, so the next phase starts from a blank frame.
            if (d.drawn) {
                expected.at(d.x, d.y) = blank[pixel_offset(d.x, d.y)];
                actual.at(d.x, d.y) = blank[pixel_offset(d.x, d.y)];
            }
        }
    }
    EXPECT_EQ(edges_seen.size(), 8u);
}

TEST(DotTunnel, KnownDotsAtPhaseZero) {
    EffectFrame frame(0);
    draw_dot_tunnel(0);
    const std::vector<TunnelDot> dots = reference_tunnel_dots(0);
    // Ring 0: dots 0, 8, 16 and 24.
    EXPECT_EQ(std::make_pair(dots[0].x, dots[0].y), std::make_pair(117, 125));
    // 3.14159 is a little less than pi, so the sine here stays just under 1 and 117 + 8 * sine is
    // cut to 124, not 125.
    EXPECT_EQ(std::make_pair(dots[8].x, dots[8].y), std::make_pair(124, 117));
    EXPECT_EQ(std::make_pair(dots[16].x, dots[16].y), std::make_pair(117, 109));
    EXPECT_EQ(std::make_pair(dots[24].x, dots[24].y), std::make_pair(109, 116));
    EXPECT_EQ(frame.at(117, 125), 31);
}

// The centre offsets are about -1.28 and -1.60; both become -1, where rounding down would give -2.
TEST(DotTunnel, RingZeroAtPhaseMinusOneTruncatesTowardZero) {
    EffectFrame frame(0);
    draw_dot_tunnel(-1);
    const std::vector<TunnelDot> dots = reference_tunnel_dots(-1);
    EXPECT_EQ(std::make_pair(dots[0].x, dots[0].y), std::make_pair(115, 123));  // centre (116, 116)
    EXPECT_EQ(dots[0].colour, 32);
    EXPECT_NE(frame.at(115, 123), 0);
}

TEST(DotTunnel, DotCountsAndColoursByPhaseParity) {
    struct Case {
        std::int16_t phase;
        int dots_drawn;
        int pixels;        // 0 when not checked
        int first_colour;  // the colours are first_colour, first_colour + 2, ...
    };
    // At phase 0 two of the 633 drawn dots share a pixel, which leaves 632. The step of 2 between
    // colours comes from 2 * i, so the phase's parity decides whether they are odd or even.
    for (const Case c : {Case{0, 633, 632, 31}, Case{1, 635, 0, 32}}) {
        const std::vector<TunnelDot> dots = reference_tunnel_dots(c.phase);
        int drawn = 0;
        for (const TunnelDot& d : dots) drawn += d.drawn;
        EXPECT_EQ(drawn, c.dots_drawn) << "phase " << c.phase;

        EffectFrame frame(0);
        draw_dot_tunnel(c.phase);
        int pixels = 0;
        for (const std::uint8_t v : frame.pixels()) {
            if (v == 0) continue;
            ++pixels;
            EXPECT_TRUE(v >= c.first_colour && v <= c.first_colour + 30 &&
                        (v - c.first_colour) % 2 == 0)
                << "colour " << int{v} << " at phase " << c.phase;
        }
        if (c.pixels != 0) {
            EXPECT_EQ(pixels, c.pixels) << "phase " << c.phase;
        }
    }
}

TEST(DotTunnel, RingOneWrapsAtTheTopPhase) {
    // At phase 32767 ring 1's centre comes from s = -32768.
    const std::vector<TunnelDot> dots = reference_tunnel_dots(32767);
    EXPECT_EQ(dots[32].centre_x_offset, -15);
    EXPECT_EQ(dots[32].centre_y_offset, 1);
}

}  // namespace
