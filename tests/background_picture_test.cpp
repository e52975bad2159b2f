// The compiled-in background picture: the palette entries it may use, how its black and white
// divide the screen, and the places that the effects and the scroller rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "assets/assets.h"
#include "run_tool.h"
#include "video/frame.h"

namespace {

constexpr int black = 0;
constexpr int white = 63;

int pixel(int x, int y) {
    return background_picture[pixel_offset(x, y)];
}

struct area {
    int left, top, right, bottom;  // inclusive
};

// Both ends of each range are counted, so an area whose top equals its bottom tests a single row.
// The test is a plain function pointer, which a lambda without captures converts to.
int count_in(area a, bool (*wanted)(int)) {
    int n = 0;
    for (int y = a.top; y <= a.bottom; ++y) {
        for (int x = a.left; x <= a.right; ++x) n += wanted(pixel(x, y)) ? 1 : 0;
    }
    return n;
}

// Black counts as dark too, not just the greys up to 20.
bool is_dark(int v) {
    return v <= 20;
}

// How many non-white pixels lie between a screen edge and the sheet, walking inward from
// `(x, y)` by `(dx, dy)`.
int margin_width(int x, int y, int dx, int dy) {
    int n = 0;
    // A white start gives 0. The bounds are tested before the pixel, so a walk that meets no white
    // ends at the far edge without reading outside the picture.
    while (x >= 0 && x < frame_width && y >= 0 && y < frame_height && pixel(x, y) != white) {
        ++n;
        x += dx;
        y += dy;
    }
    return n;
}

}  // namespace

// Comparing whole sets fails on a missing level as well as on a stray one: 0 to 50 and five
// lighter ones make 56 levels, and 51 or 60, say, must not occur.
TEST(BackgroundPicture, UsesExactlyItsGreyLevels) {
    std::set<int> expected;
    for (int v = 0; v <= 50; ++v) expected.insert(v);
    expected.insert({52, 53, 55, 58, 63});
    const std::set<int> present(background_picture, background_picture + frame_bytes);
    EXPECT_EQ(present, expected);
}

TEST(BackgroundPicture, IsMostlyBlackAndWhite) {
    // A share of the 64000 pixels, so the tolerance of 0.01 below is 640 pixels. The cast makes
    // the division a floating-point one.
    const auto count = [](int v) {
        return static_cast<double>(
                   std::count(background_picture, background_picture + frame_bytes, v)) /
               frame_bytes;
    };
    const double black_share = count(black);
    const double white_share = count(white);
    EXPECT_NEAR(black_share, 0.44, 0.01);
    EXPECT_NEAR(white_share, 0.53, 0.01);
    EXPECT_NEAR(1.0 - black_share - white_share, 0.03, 0.01);
}

TEST(BackgroundPicture, PlasmaPanelIsBlackAndBorderedByWhite) {
    // The loops go one pixel past the panel on each side, so the white border is checked along
    // with the black inside. ASSERT stops at the first wrong pixel instead of reporting thousands.
    for (int y = panel_top - 1; y <= panel_bottom + 1; ++y) {
        for (int x = panel_left - 1; x <= panel_right + 1; ++x) {
            const bool inside =
                x >= panel_left && x <= panel_right && y >= panel_top && y <= panel_bottom;
            ASSERT_EQ(pixel(x, y), inside ? black : white) << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(BackgroundPicture, ScrollerRowsAreWhiteButForNarrowRaggedMargins) {
    std::set<int> left_widths;
    std::set<int> right_widths;
    // White from column 5 to 316 limits the left margin to 5 pixels (0 to 4) and the right one to
    // 3 (317 to 319).
    for (int y = 5; y <= 38; ++y) {
        for (int x = 5; x <= 316; ++x)
            ASSERT_EQ(pixel(x, y), white) << "at (" << x << ", " << y << ")";
        const int left = margin_width(0, y, 1, 0);
        const int right = margin_width(frame_width - 1, y, -1, 0);
        EXPECT_GE(left, 1) << "row " << y;
        EXPECT_GE(right, 1) << "row " << y;
        left_widths.insert(left);
        right_widths.insert(right);
    }
    // A torn edge, not a ruled one.
    EXPECT_GE(left_widths.size(), 3u);
    // With 1 to 3 as the possible widths here, two different ones are enough.
    EXPECT_GE(right_widths.size(), 2u);
}

TEST(BackgroundPicture, SheetLiesOnBlackWithRaggedMarginsOnEverySide) {
    struct side {
        const char* name;
        int x, y, step_x, step_y, dx, dy, count;  // walk `count` starts along the edge
    };
    // The bottom and right edges stop short of the curled corner.
    const std::array<side, 4> sides = {{
        {"top", 0, 0, 1, 0, 0, 1, frame_width},
        {"bottom", 0, frame_height - 1, 1, 0, 0, -1, 250},
        {"left", 0, 0, 0, 1, 1, 0, frame_height},
        {"right", frame_width - 1, 0, 0, 1, -1, 0, 150},
    }};
    // A start moves along the edge by step_x and step_y, and the walk from it goes inward by dx
    // and dy: on the right edge, i = 10 starts at (319, 10) and goes left.
    for (const side& s : sides) {
        std::set<int> widths;
        int black_on_edge = 0;
        // Skip the frame's corners, where two margins meet.
        for (int i = 10; i < s.count - 10; ++i) {
            const int x = s.x + i * s.step_x;
            const int y = s.y + i * s.step_y;
            const int w = margin_width(x, y, s.dx, s.dy);
            EXPECT_GE(w, 1) << s.name << " edge at (" << x << ", " << y << ")";
            EXPECT_LE(w, 7) << s.name << " edge at (" << x << ", " << y << ")";
            widths.insert(w);
            black_on_edge += pixel(x, y) == black ? 1 : 0;
        }
        EXPECT_GE(widths.size(), 3u) << s.name << " edge is not ragged";
        // The loop makes s.count - 20 starts: 300 along the top, so more than 150 of them must be
        // black.
        EXPECT_GT(black_on_edge, (s.count - 20) / 2) << s.name << " edge is not on black";
    }
}

TEST(BackgroundPicture, LetteringIsFourDarkLinesRightOfThePanel) {
    const area lettering = {225, 77, 305, 148};
    // No dark pixel between the panel's border and the right edge of the sheet, above the
    // curl, lies outside the lettering.
    const area right_of_panel = {panel_right + 2, 40, 312, 150};
    const int dark_in_lettering = count_in(lettering, is_dark);
    EXPECT_GE(dark_in_lettering, 300);
    // The lettering box lies inside the larger area, so equal counts mean that no dark pixel is
    // left between the two.
    EXPECT_EQ(count_in(right_of_panel, is_dark), dark_in_lettering);

    int lines = 0;
    bool in_line = false;
    for (int y = lettering.top; y <= lettering.bottom; ++y) {
        const bool inked = count_in({lettering.left, y, lettering.right, y}, is_dark) > 0;
        // Counts a line where an inked row follows a blank one, so at least one row free of dark
        // pixels must separate two lines.
        lines += inked && !in_line ? 1 : 0;
        in_line = inked;
    }
    EXPECT_EQ(lines, 4);
}

TEST(BackgroundPicture, CurledCornerIsShadedBesideBlackGround) {
    const area curl = {260, 156, 317, 199};
    const int mid_greys = count_in(curl, [](int v) { return v >= 12 && v <= 55; });
    EXPECT_GE(mid_greys, 400);
    EXPECT_GE(count_in(curl, [](int v) { return v == black; }), 400);
    EXPECT_EQ(pixel(frame_width - 3, frame_height - 3), black);  // the corner itself has lifted
}

TEST(BackgroundPicture, IsWhatItsGeneratorDraws) {
    const ScratchFile png("background_redrawn.png");
    const ScratchFile bin("background_redrawn.bin");
    const ToolRun drawn = run_program(DRAW_BACKGROUND_PATH, {png.path()});
    ASSERT_EQ(drawn.exit_status, 0) << drawn.error_text;
    const ToolRun converted = run_program(PNG_TO_FRAME_PATH, {png.path(), bin.path()});
    ASSERT_EQ(converted.exit_status, 0) << converted.error_text;
    std::ifstream in(bin.path(), std::ios::binary);
    const std::vector<char> redrawn((std::istreambuf_iterator<char>(in)), {});
    // std::equal takes its length from redrawn alone, so the sizes must agree before it reads
    // background_picture.
    ASSERT_EQ(redrawn.size(), frame_bytes);
    EXPECT_TRUE(
        std::equal(redrawn.begin(), redrawn.end(), background_picture,
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
        << "assets/background.png differs from what tools/generators/draw_background draws";
}
