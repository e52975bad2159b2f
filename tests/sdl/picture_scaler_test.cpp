#include "platform/sdl/picture_scaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(PictureScaler, PictureTakesTheLargest4By3RectangleCentred) {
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

TEST(PictureScaler, DefaultWindowIsAWholeMultipleOf320By240WithRoomToSpare) {
    EXPECT_EQ(default_window_size(1920, 1080), (PixelRect{0, 0, 960, 720}));
    EXPECT_EQ(default_window_size(2560, 1440), (PixelRect{0, 0, 1280, 960}));
    EXPECT_EQ(default_window_size(3840, 2160), (PixelRect{0, 0, 1920, 1440}));
    EXPECT_EQ(default_window_size(1366, 768), (PixelRect{0, 0, 640, 480}));
    EXPECT_EQ(default_window_size(640, 480), (PixelRect{0, 0, 320, 240}));  // never below 1x
}

// Every target pixel shows the palette colour of the frame pixel under its top-left corner, and
// nothing beyond the picture's width in a row is touched.
TEST(PictureScaler, EachTargetPixelShowsTheFramePixelUnderIt) {
    std::vector<std::uint8_t> frame(picture_width * picture_height);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    std::uint32_t palette[256];
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (i * 0x010203u);

    PictureScaler scaler;
    for (const auto& [width, height] :
         {std::pair{960, 720}, std::pair{1000, 751}, std::pair{320, 200}, std::pair{333, 250}}) {
        const int pitch_pixels = width + 5;
        constexpr std::uint32_t untouched = 0x12345678;
        std::vector<std::uint32_t> target(static_cast<std::size_t>(pitch_pixels) * height,
                                          untouched);
        scaler.scale(frame.data(), palette, reinterpret_cast<std::uint8_t*>(target.data()),
                     pitch_pixels * 4, width, height);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < pitch_pixels; ++x) {
                const std::uint32_t seen = target[static_cast<std::size_t>(y) * pitch_pixels + x];
                const std::uint32_t expected =
                    x < width ? palette[frame[(y * picture_height / height) * picture_width +
                                              x * picture_width / width]]
                              : untouched;
                if (seen != expected) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << width << "x" << height;
    }
}

// The first target pixel that shows frame column or row `c` of `source`.
int first_target(int c, int size, int source = picture_width) {
    return (c * size + source - 1) / source;
}

// After the first picture only the spans whose colours changed are written, and the target then
// holds exactly what a full redraw would have drawn.
TEST(PictureScaler, RedrawsOnlyWhatChangedAndEndsWithTheWholePicture) {
    constexpr int width = 1000, height = 751;
    std::vector<std::uint8_t> frame(picture_width * picture_height, 63);
    std::uint32_t palette[256];
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (i * 0x010101u);
    std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * height, 0);
    auto scale_into = [&](PictureScaler& scaler, std::vector<std::uint32_t>& into) {
        return scaler.scale(frame.data(), palette, reinterpret_cast<std::uint8_t*>(into.data()),
                            width * 4, width, height);
    };
    auto target_rect = [](int left, int top, int right, int bottom) {  // frame columns and rows
        return PixelRect{first_target(left, width), first_target(top, height, picture_height),
                         first_target(right + 1, width) - first_target(left, width),
                         first_target(bottom + 1, height, picture_height) -
                             first_target(top, height, picture_height)};
    };
    PictureScaler scaler;
    EXPECT_EQ(scale_into(scaler, target), (PixelRect{0, 0, width, height}));
    EXPECT_EQ(scale_into(scaler, target), PixelRect{});  // nothing changed, nothing written

    frame[10 * picture_width + 20] = 1;
    frame[12 * picture_width + 30] = 2;
    EXPECT_EQ(scale_into(scaler, target), target_rect(20, 10, 30, 12));

    // A palette entry that only frame rows 100..101 use changes colour.
    for (int c = 50; c < 60; ++c)
        frame[100 * picture_width + c] = frame[101 * picture_width + c] = 200;
    scale_into(scaler, target);
    palette[200] = 0xFFABCDEFu;
    EXPECT_EQ(scale_into(scaler, target), target_rect(50, 100, 59, 101));

    std::vector<std::uint32_t> fresh(target.size(), 0);
    PictureScaler full;
    scale_into(full, fresh);
    EXPECT_EQ(target, fresh);

    // A target that lost its contents is drawn whole again.
    std::fill(target.begin(), target.end(), 0u);
    scaler.forget_target();
    EXPECT_EQ(scale_into(scaler, target), (PixelRect{0, 0, width, height}));
    EXPECT_EQ(target, fresh);
}
