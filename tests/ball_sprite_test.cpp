#include <gtest/gtest.h>

#include <algorithm>

#include "assets/assets.h"

namespace {

int shade(int x, int y) {
    if (x < 0 || y < 0 || x >= ball_size || y >= ball_size) return 0;
    return ball_sprite[y * ball_size + x];
}

TEST(BallSprite, OutlineTouchesAllFourEdges) {
    struct Row {
        int y, first, last;
    };
    for (const Row row : {Row{0, 9, 14}, Row{23, 8, 15}, Row{9, 0, 23}, Row{15, 0, 23}}) {
        for (int x = 0; x < ball_size; ++x) {
            const bool opaque = x >= row.first && x <= row.last;
            EXPECT_EQ(shade(x, row.y) != 0, opaque) << "pixel (" << x << ", " << row.y << ")";
        }
    }
    for (int y = 0; y < ball_size; ++y) {
        int opaque = 0;
        for (int x = 0; x < ball_size; ++x) opaque += shade(x, y) != 0;
        EXPECT_EQ(opaque == ball_size, y >= 9 && y <= 15) << "row " << y;
    }
    EXPECT_EQ(
        std::count_if(ball_sprite, ball_sprite + ball_sprite_bytes, [](int v) { return v != 0; }),
        454);
}

TEST(BallSprite, LitFromTheUpperRightWithADarkRim) {
    int lowest = 255, highest = 0;
    for (int y = 0; y < ball_size; ++y) {
        for (int x = 0; x < ball_size; ++x) {
            const int v = shade(x, y);
            if (v == 0) continue;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            const bool highlight = (x == 14 || x == 15) && (y == 7 || y == 8);
            EXPECT_EQ(v == 62, highlight) << "pixel (" << x << ", " << y << ")";
            const bool rim = shade(x - 1, y) == 0 || shade(x + 1, y) == 0 || shade(x, y - 1) == 0 ||
                             shade(x, y + 1) == 0;
            if (rim) {
                EXPECT_LE(v, y >= 12 ? 18 : 26) << "rim pixel (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(lowest, 14);
    EXPECT_EQ(highest, 62);
}

}  // namespace
