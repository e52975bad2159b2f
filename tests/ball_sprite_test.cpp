// The ball sprite: the compiled-in bytes are the ball its generator draws, and the generator's
// check refuses each way a ball could miss the shape the bob chains and their ramps rely on.
#include "tools/asset_compilers/ball_sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/assets.h"

namespace {

TEST(BallSprite, CompiledInBallIsTheDrawnOneAndHasTheShape) {
    const Sprite drawn = draw_ball();
    ASSERT_EQ(drawn.size(), ball_sprite_bytes);
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), ball_sprite));
    EXPECT_EQ(ball_shape_faults(drawn), std::vector<std::string>{});
}

TEST(BallSprite, CheckRefusesEveryWayOfMissingTheShape) {
    struct Case {
        const char* what;
        int x, y, shade;    // the one pixel spoilt
        const char* fault;  // a part of the expected message
    };
    const Case cases[] = {
        {"a wider top row", 8, 0, 30, "row 0 covers 8-14, not 9-14"},
        {"a hole in a full row", 0, 12, 0, "row 12 is not full"},
        {"an extra opaque pixel", 0, 8, 20, "455 opaque pixels, not 454"},
        {"a shade below the ramp's darkest", 12, 12, 13, "shades run 13..62"},
        {"a fifth brightest pixel", 10, 10, 62, "pixel (10, 10) is 62"},
        {"a dimmed highlight", 14, 7, 61, "pixel (14, 7) is 61"},
        {"a bright rim on the lower half", 0, 13, 30, "rim pixel (0, 13) is 30, above 18"},
        {"a bright rim on the upper half", 9, 0, 30, "rim pixel (9, 0) is 30, above 26"},
    };
    for (const Case& c : cases) {
        Sprite spoilt = draw_ball();
        spoilt[c.y * ball_size + c.x] = static_cast<std::uint8_t>(c.shade);
        const std::vector<std::string> faults = ball_shape_faults(spoilt);
        const bool named = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.find(c.fault) != std::string::npos;
        });
        EXPECT_TRUE(named) << c.what << ": " << testing::PrintToString(faults);
    }
}

}  // namespace
