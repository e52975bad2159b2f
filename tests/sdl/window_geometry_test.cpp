#include "platform/picture/window_geometry.h"

#include <gtest/gtest.h>

using namespace sdl;  // the desktop backend's names

TEST(WindowGeometry, PictureTakesTheLargest4By3RectangleCentred) {
    struct Case {
        int window_width, window_height;
        PixelRect picture;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},     // exactly 4:3
        {1200, 600, {200, 0, 800, 600}},  // wide: bars left and right
        {800, 900, {0, 150, 800, 600}},   // tall: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},
        {3840, 2160, {480, 0, 2880, 2160}},
        {321, 240, {0, 0, 320, 240}},  // the odd column goes to the right-hand bar
        {0, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_picture_in_window(c.window_width, c.window_height), c.picture)
            << c.window_width << "x" << c.window_height;
    }
}

TEST(WindowGeometry, DefaultWindowIsAWholeMultipleOf320By240WithRoomToSpare) {
    EXPECT_EQ(default_window_size(1920, 1080), (PixelRect{0, 0, 960, 720}));
    EXPECT_EQ(default_window_size(2560, 1440), (PixelRect{0, 0, 1280, 960}));
    EXPECT_EQ(default_window_size(3840, 2160), (PixelRect{0, 0, 1920, 1440}));
    EXPECT_EQ(default_window_size(1366, 768), (PixelRect{0, 0, 640, 480}));
    EXPECT_EQ(default_window_size(640, 480), (PixelRect{0, 0, 320, 240}));  // never below 1x
}

TEST(WindowGeometry, IntegerScalingTakesTheTallestWholeMultipleWithPixelsNearest1Point2) {
    struct Case {
        int window_width, window_height;
        PixelRect picture;
    };
    const Case cases[] = {
        {1600, 1200, {0, 0, 1600, 1200}},     // 5 x 6 blocks: exactly 1.2
        {960, 720, {0, 60, 960, 600}},        // 3 x 3 (1.0) is nearer 1.2 than 2 x 3 (1.5)
        {1920, 1080, {320, 40, 1280, 1000}},  // 4 x 5 (1.25)
        {1234, 925, {137, 62, 960, 800}},     // 3 x 4 (1.33), the most columns that fit
        {320, 240, {0, 20, 320, 200}},
        {319, 240, {0, 0, 319, 239}},  // not even 1 x 1: the 4:3 rectangle
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture_rect_in_window(Scaling::integer, c.window_width, c.window_height),
                  c.picture)
            << c.window_width << "x" << c.window_height;
        EXPECT_EQ(picture_rect_in_window(Scaling::sharp, c.window_width, c.window_height),
                  fit_picture_in_window(c.window_width, c.window_height));
    }
}
