/*
 * Checks the two window calculations against worked sizes, then the scaling itself pixel by pixel.
 * The geometry cases cover where the 4:3 picture sits in a window and how large a window to open
 * on a given screen. The scaling case turns a frame of palette indices into 32-bit pixels at
 * several sizes and compares each with a nearest-pixel lookup done in the test.
 */
#include "platform/picture_scaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(PictureScaler, PictureTakesTheLargest4By3RectangleCentred) {
    struct Case {
        int window_width, window_height;
        PixelRect picture;
    };
    // At 1200x600 the height sets the size: 600 * 4 / 3 = 800 wide, leaving (1200 - 800) / 2 = 200
    // on each side. A window without width gives an empty rectangle at the origin.
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},     // exactly 4:3
        {1200, 600, {200, 0, 800, 600}},  // wide: bars left and right
        {800, 900, {0, 150, 800, 600}},   // tall: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},
        {3840, 2160, {480, 0, 2880, 2160}},
        {321, 240, {0, 0, 320, 240}},     // the odd column goes to the right-hand bar
        {0, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_picture_in_window(c.window_width, c.window_height), c.picture)
            << c.window_width << "x" << c.window_height;
    }
}

TEST(PictureScaler, DefaultWindowIsAWholeMultipleOf320By240WithRoomToSpare) {
    // The multiple is not the largest that fits: 4x, 1280x960, would also fit on this screen, yet
    // 3x is expected.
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
    // A row of 320 moves the value on by 2241, which is 193 modulo 256. That step is odd, so no
    // two of 256 successive rows start alike; without i / 320 the pattern would repeat every four
    // rows.
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    std::uint32_t palette[256];
    // The multiplier is odd, so all 256 colours differ and a wrong index shows as a wrong colour.
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (i * 0x010203u);

    PictureScaler scaler;
    for (const auto& [width, height] : {std::pair{960, 720}, std::pair{1000, 751}, std::pair{320, 200},
                                       std::pair{333, 250}}) {
        // The five spare pixels in each row reveal a write past the width, as the filler's top
        // byte is never 0xFF like the palette's.
        const int pitch_pixels = width + 5;
        constexpr std::uint32_t untouched = 0x12345678;
        std::vector<std::uint32_t> target(static_cast<std::size_t>(pitch_pixels) * height, untouched);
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
