/*
 * Checks the plasma table against its formula and then the panel drawn from it. The table is built
 * once for the suite and afterwards only read, first as numbers and then as pixels in an effect
 * frame. The drawing tests use the table itself as the expected picture, so they rely on the table
 * tests for its values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "effects/effects.h"
#include "effects/sine_cosine.h"
#include "tests/effect_frame.h"

namespace {

// The entry exactly as the formula forms it: four sines per entry, every product and sum
// rounded to double in the written order, truncated toward zero.
std::uint8_t reference_plasma_entry(int i, int j) {
    const double a = show_sin(j * 0.05) + show_sin(i * 0.07);
    const double c = static_cast<double>(i + j) * 0.02;
    const double e = show_sin(i * 0.1 + j * 0.07) + c;
    // With each sine within -1 to 1, the sum plus 4 lies in 1 to 7, so the result stays within 200
    // to 248 and fits a byte. Entry (0, 0) has only zero sines: 4 * 8 + 192 = 224.
    const double v = ((show_sin(e) + a) + 4.0) * 8.0 + 192.0;
    return static_cast<std::uint8_t>(static_cast<int>(v));
}

// The table runs down each column in turn, so a step in i skips panel_height bytes.
std::uint8_t entry(int i, int j) {
    return plasma_table[i * panel_height + j];
}

class Plasma : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { build_plasma_table(); }
};

TEST_F(Plasma, TableMatchesTheFormulaEverywhere) {
    for (int i = 0; i < panel_width; ++i) {
        for (int j = 0; j < panel_height; ++j) {
            ASSERT_EQ(entry(i, j), reference_plasma_entry(i, j))
                << "entry (" << i << ", " << j << ")";
        }
    }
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
