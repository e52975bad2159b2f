#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <set>

#include "effects/effects.h"
#include "tests/effect_frame.h"

namespace {

// The plasma's value v at entry (i, j) by another method than the table's doubles: MPFR at 200
// bits, from the exact decimal constants (i 7/100, not i times the double nearest 0.07), so
// that nothing of it is rounded as the show rounds. The show's v, in doubles, is within about
// 1e-13 of it.
double exact_plasma_value(int i, int j, double& distance_to_integer) {
    mpfr_t v, t, u;
    mpfr_inits2(200, v, t, u, static_cast<mpfr_ptr>(nullptr));
    const auto sine_of_ratio = [&](mpfr_t into, long numerator, long denominator) {
        mpfr_set_si(into, numerator, MPFR_RNDN);
        mpfr_div_si(into, into, denominator, MPFR_RNDN);
        mpfr_sin(into, into, MPFR_RNDN);
    };
    sine_of_ratio(v, j, 20);        // sin(j 0.05)
    sine_of_ratio(t, 7L * i, 100);  // sin(i 0.07)
    mpfr_add(v, v, t, MPFR_RNDN);
    sine_of_ratio(t, 10L * i + 7L * j, 100);  // sin(i 0.1 + j 0.07)
    mpfr_set_si(u, i + j, MPFR_RNDN);
    mpfr_div_si(u, u, 50, MPFR_RNDN);  // (i + j) 0.02
    mpfr_add(t, t, u, MPFR_RNDN);
    mpfr_sin(t, t, MPFR_RNDN);
    mpfr_add(v, v, t, MPFR_RNDN);
    mpfr_add_si(v, v, 4, MPFR_RNDN);
    mpfr_mul_si(v, v, 8, MPFR_RNDN);
    mpfr_add_si(v, v, 192, MPFR_RNDN);
    mpfr_frac(t, v, MPFR_RNDN);
    const double fraction = mpfr_get_d(t, MPFR_RNDN);
    distance_to_integer = std::min(fraction, 1 - fraction);
    const double value = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clears(v, t, u, static_cast<mpfr_ptr>(nullptr));
    return value;
}

// The table runs down each column in turn, so a step in i skips panel_height bytes.
std::uint8_t entry(int i, int j) {
    return plasma_table[i * panel_height + j];
}

class Plasma : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { build_plasma_table(); }
};

// Every entry is the exact value truncated. Away from entry (0, 0), where v is exactly 224,
// no v lies within 1e-6 of an integer, so the show's rounding cannot move an entry across
// one: the comparison holds the table to the plasma itself, not to one way of computing it.
TEST_F(Plasma, TableIsTheExactValueTruncatedEverywhere) {
    double nearest = 1;
    for (int i = 0; i < panel_width; ++i) {
        for (int j = 0; j < panel_height; ++j) {
            double distance = 0;
            const double v = exact_plasma_value(i, j, distance);
            ASSERT_EQ(entry(i, j), static_cast<int>(v)) << "entry (" << i << ", " << j << ")";
            if (i != 0 || j != 0) nearest = std::min(nearest, distance);
        }
    }
    double distance = 1;
    EXPECT_EQ(exact_plasma_value(0, 0, distance), 224.0);
    EXPECT_EQ(distance, 0.0);
    EXPECT_GT(nearest, 1e-6);
}

TEST_F(Plasma, KnownEntries) {
    struct Case {
        int i, j, value;
    };
    for (const Case c : {Case{0, 0, 224}, Case{0, 1, 225}, Case{1, 0, 225}, Case{10, 10, 240},
                         Case{100, 62, 222}, Case{199, 124, 230}}) {
        EXPECT_EQ(entry(c.i, c.j), c.value) << "entry (" << c.i << ", " << c.j << ")";
    }
}

// Comparing whole sets catches a missing value as well as a stray one.
TEST_F(Plasma, EveryValueFrom200To245OccursAndNoOther) {
    const std::set<int> values(plasma_table, plasma_table + plasma_table_bytes);
    std::set<int> expected;
    for (int v = 200; v <= 245; ++v) expected.insert(v);
    EXPECT_EQ(values, expected);
}

TEST_F(Plasma, PanelShowsTheTableTransposedAndNothingElse) {
    EffectFrame frame;
    draw_plasma_panel(0);
    // Built after the draw, which takes no frame argument, so this one keeps the background the
    // first frame had before drawing.
    EffectFrame untouched;
    for (int y = 0; y < frame_height; ++y) {
        for (int x = 0; x < frame_width; ++x) {
            const bool in_panel =
                x >= panel_left && x <= panel_right && y >= panel_top && y <= panel_bottom;
            const std::uint8_t expected =
                in_panel ? entry(x - panel_left, y - panel_top) : untouched.at(x, y);
            ASSERT_EQ(frame.at(x, y), expected) << "pixel (" << x << ", " << y << ")";
        }
    }
    // The corners tie the picture to the literal values of entries (0, 0) and (199, 124),
    // independently of the lookup above.
    EXPECT_EQ(frame.at(panel_left, panel_top), 224);
    EXPECT_EQ(frame.at(panel_right, panel_bottom), 230);
}

TEST_F(Plasma, PhaseDoesNotChangeThePanel) {
    EffectFrame first;
    draw_plasma_panel(0);
    for (const int p : {1, 1000, -1, -32768, 32767}) {
        const auto phase = static_cast<std::int16_t>(p);
        // A fresh frame for each phase keeps pixels of the previous draw from hiding a missing
        // one.
        EffectFrame other;
        draw_plasma_panel(phase);
        EXPECT_EQ(other.pixels(), first.pixels()) << "phase " << phase;
    }
}

}  // namespace
