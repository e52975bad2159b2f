#include "platform/picture/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "tests/sdl/vga_reference.h"

using namespace sdl;  // the desktop backend's names

// Every target pixel shows the palette colour of the frame pixel under its top-left corner, and
// nothing beyond the picture's width in a row is touched.
TEST(PictureScaler, NearestShowsInEachTargetPixelTheFramePixelUnderIt) {
    std::vector<std::uint8_t> frame(picture_width * picture_height);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    std::uint32_t palette[256];
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (i * 0x010203u);

    PictureScaler scaler;
    scaler.set_scaling(Scaling::nearest);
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

// The sharp rule, computed independently: each target pixel is the average of the frame over
// the square it covers, the frame pixel (c, r) being [c, c + 1) x [r, r + 1).
std::vector<double> sharp_reference(const std::vector<std::uint8_t>& frame, int width, int height,
                                    int lane_of_level) {
    auto overlap = [](double a0, double a1, double b0, double b1) {
        return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
    };
    std::vector<double> out(static_cast<std::size_t>(width) * height);
    const double sx = double(picture_width) / width, sy = double(picture_height) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            double sum = 0;
            for (int r = int(y0); r <= std::min(int(y1), picture_height - 1); ++r) {
                for (int c = int(x0); c <= std::min(int(x1), picture_width - 1); ++c) {
                    const double level = (frame[r * picture_width + c] >> lane_of_level) & 0xFF;
                    sum += level * overlap(x0, x1, c, c + 1) * overlap(y0, y1, r, r + 1);
                }
            }
            out[static_cast<std::size_t>(y) * width + x] = sum / (sx * sy);
        }
    }
    return out;
}

// Sharp scaling matches the rule within one step of each 8-bit lane, mixes only where a target
// pixel straddles two frame pixels (one blended pixel per edge), and is nearest neighbour at
// whole ratios.
TEST(PictureScaler, SharpAveragesTheFrameOverEachTargetPixel) {
    std::vector<std::uint8_t> frame(picture_width * picture_height);
    std::srand(7);
    for (auto& p : frame) p = static_cast<std::uint8_t>(std::rand());
    // Palette entry i is i in lane 0, 255 - i in lane 1, (i * 5) & 0xFF in lane 2, 0xFF above.
    std::uint32_t palette[256];
    for (std::uint32_t i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | (((i * 5) & 0xFF) << 16) | ((255 - i) << 8) | i;
    std::vector<std::uint8_t> lane_frames[3] = {frame, frame, frame};
    for (std::size_t i = 0; i < frame.size(); ++i) {
        lane_frames[1][i] = static_cast<std::uint8_t>(255 - frame[i]);
        lane_frames[2][i] = static_cast<std::uint8_t>(frame[i] * 5);
    }
    for (const auto& [width, height] :
         {std::pair{960, 720}, std::pair{1233, 925}, std::pair{1440, 1080}, std::pair{333, 250}}) {
        std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * height);
        PictureScaler scaler;
        scaler.scale(frame.data(), palette, reinterpret_cast<std::uint8_t*>(target.data()),
                     width * 4, width, height);
        int worst = 0;
        for (int lane = 0; lane < 3; ++lane) {
            const auto reference = sharp_reference(lane_frames[lane], width, height, 0);
            for (std::size_t i = 0; i < target.size(); ++i) {
                const int seen = (target[i] >> (8 * lane)) & 0xFF;
                worst = std::max(worst, int(std::abs(seen - std::lround(reference[i]))));
            }
        }
        EXPECT_LE(worst, 1) << width << "x" << height;
        for (std::size_t i = 0; i < target.size(); ++i) ASSERT_EQ(target[i] >> 24, 0xFFu);
    }

    for (const auto& [width, height] : {std::pair{960, 600}, std::pair{640, 400}}) {
        std::vector<std::uint32_t> sharp(static_cast<std::size_t>(width) * height);
        std::vector<std::uint32_t> nearest(sharp.size());
        PictureScaler sharp_scaler, nearest_scaler;
        nearest_scaler.set_scaling(Scaling::nearest);
        sharp_scaler.scale(frame.data(), palette, reinterpret_cast<std::uint8_t*>(sharp.data()),
                           width * 4, width, height);
        nearest_scaler.scale(frame.data(), palette, reinterpret_cast<std::uint8_t*>(nearest.data()),
                             width * 4, width, height);
        EXPECT_EQ(sharp, nearest) << width << "x" << height;
    }
}

// A lone white row or column on black keeps its share of the target wherever it lies: 3.6
// target rows per frame row at 720, never 3 or 4 whole ones.
TEST(PictureScaler, SharpGivesEveryFrameRowAndColumnItsExactShare) {
    constexpr int width = 1233, height = 925;
    std::uint32_t palette[256] = {};
    palette[1] = 0xFFFFFFu;
    for (const int r : {0, 1, 57, 100, 199}) {
        std::vector<std::uint8_t> frame(picture_width * picture_height, 0);
        for (int c = 0; c < picture_width; ++c) frame[r * picture_width + c] = 1;
        frame[r * picture_width + r] = 0;  // and a black hole in it, to check the columns too
        std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * height);
        PictureScaler scaler;
        scaler.scale(frame.data(), palette, reinterpret_cast<std::uint8_t*>(target.data()),
                     width * 4, width, height);
        // Down a column far from the hole: the white adds up to 925 / 200 rows.
        const int x = r < 160 ? 1000 : 100;
        double rows = 0;
        int blended_rows = 0;
        for (int y = 0; y < height; ++y) {
            const int level = target[static_cast<std::size_t>(y) * width + x] & 0xFF;
            rows += level / 255.0;
            if (level != 0 && level != 255) ++blended_rows;
        }
        EXPECT_NEAR(rows, double(height) / picture_height, 1.0 / 255) << "row " << r;
        EXPECT_LE(blended_rows, 2) << "row " << r;
        // Along the row's middle: the hole is 1233 / 320 target columns of black.
        const int y = static_cast<int>((r + 0.5) * height / picture_height);
        double black = 0;
        for (int xx = 0; xx < width; ++xx)
            black += 1 - (target[static_cast<std::size_t>(y) * width + xx] & 0xFF) / 255.0;
        EXPECT_NEAR(black, double(width) / picture_width, 1.0 / 255) << "row " << r;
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
    scaler.set_scaling(Scaling::nearest);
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
    full.set_scaling(Scaling::nearest);
    scale_into(full, fresh);
    EXPECT_EQ(target, fresh);

    // A target that lost its contents is drawn whole again.
    std::fill(target.begin(), target.end(), 0u);
    scaler.forget_target();
    EXPECT_EQ(scale_into(scaler, target), (PixelRect{0, 0, width, height}));
    EXPECT_EQ(target, fresh);
}

// Sharp scaling redraws what changed, and the frame rows that share target rows with it.
TEST(PictureScaler, SharpRedrawsOnlyWhatChangedAndEndsWithTheWholePicture) {
    constexpr int width = 1233, height = 925;
    std::vector<std::uint8_t> frame(picture_width * picture_height, 63);
    std::uint32_t palette[256];
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (i * 0x010101u);
    auto scale_into = [&](PictureScaler& scaler, std::vector<std::uint32_t>& into) {
        return scaler.scale(frame.data(), palette, reinterpret_cast<std::uint8_t*>(into.data()),
                            width * 4, width, height);
    };
    std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * height, 0);
    PictureScaler scaler;
    scale_into(scaler, target);
    frame[10 * picture_width + 20] = 1;
    frame[199 * picture_width + 319] = 2;
    // From the target pixels that show a part of (20, 10) to those of (319, 199).
    const int left = 20 * width / picture_width, top = 10 * height / picture_height;
    EXPECT_EQ(scale_into(scaler, target), (PixelRect{left, top, width - left, height - top}));
    palette[63] = 0xFF102030u;
    scale_into(scaler, target);
    std::vector<std::uint32_t> fresh(target.size(), 0);
    PictureScaler full;
    scale_into(full, fresh);
    EXPECT_EQ(target, fresh);
}

// The vga scaling against the beam model computed in floating point (vga_reference.h), lane by
// lane, on random colours in both orders of the lanes. It is the sharp picture where the window has
// too few rows for scan lines.
TEST(PictureScaler, VgaDrawsTheBeamsOfFourHundredLines) {
    std::vector<std::uint8_t> frame(picture_width * picture_height);
    std::srand(11);
    for (auto& p : frame) p = static_cast<std::uint8_t>(std::rand());
    std::uint32_t palette[256];
    for (std::uint32_t i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | (((i * 5) & 0xFF) << 16) | ((255 - i) << 8) | i;
    struct Case {
        int width, height;
        ScanLineLook look;
    };
    for (const Case& c :
         {Case{2880, 2160, ScanLineLook::full}, Case{2667, 2000, ScanLineLook::full},
          Case{2665, 1999, ScanLineLook::soft}, Case{1440, 1080, ScanLineLook::soft},
          Case{1333, 1000, ScanLineLook::soft}, Case{1920, 1440, ScanLineLook::soft}}) {
        EXPECT_EQ(scan_line_look(c.height), c.look) << c.height;
        std::vector<std::uint32_t> sharp(static_cast<std::size_t>(c.width) * c.height);
        std::vector<std::uint32_t> vga(sharp.size());
        PictureScaler sharp_scaler, vga_scaler;
        vga_scaler.set_scaling(Scaling::vga);
        for (const bool red_first : {true, false}) {
            // The lanes of red, green and blue: the stripes follow the colours, not the lanes.
            const int lanes[3] = {red_first ? 0 : 2, 1, red_first ? 2 : 0};
            vga_scaler.set_colour_lanes(lanes[0], lanes[1], lanes[2]);
            sharp_scaler.scale(frame.data(), palette, reinterpret_cast<std::uint8_t*>(sharp.data()),
                               c.width * 4, c.width, c.height);
            vga_scaler.scale(frame.data(), palette, reinterpret_cast<std::uint8_t*>(vga.data()),
                             c.width * 4, c.width, c.height);
            int worst = 0;
            double total = 0;
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * c.width + x;
                    for (int colour = 0; colour < 3; ++colour) {
                        const int lane = lanes[colour];
                        const double expected =
                            vga_reference::lit(vga_reference::look_at(c.height), y, c.height,
                                               (sharp[i] >> (8 * lane)) & 0xFF, colour, x % 3);
                        const double off = std::abs(int((vga[i] >> (8 * lane)) & 0xFF) - expected);
                        worst = std::max(worst, int(std::lround(off)));
                        total += off;
                    }
                    ASSERT_EQ(vga[i] >> (8 * (6 - lanes[0] - lanes[1] - lanes[2])) & 0xFF, 0xFFu);
                }
            }
            EXPECT_LE(worst, 2) << c.width << "x" << c.height;
            EXPECT_LT(total / (3.0 * static_cast<double>(sharp.size())), 0.5)
                << c.width << "x" << c.height;
        }
    }
    for (const auto& [width, height] :
         {std::pair{960, 720}, std::pair{1233, 925}, std::pair{1319, 999}}) {
        std::vector<std::uint32_t> sharp(static_cast<std::size_t>(width) * height);
        std::vector<std::uint32_t> vga(sharp.size());
        PictureScaler sharp_scaler, vga_scaler;
        vga_scaler.set_scaling(Scaling::vga);
        sharp_scaler.scale(frame.data(), palette, reinterpret_cast<std::uint8_t*>(sharp.data()),
                           width * 4, width, height);
        vga_scaler.scale(frame.data(), palette, reinterpret_cast<std::uint8_t*>(vga.data()),
                         width * 4, width, height);
        EXPECT_EQ(vga, sharp) << width << "x" << height;
    }
}

// Down a column of flat paper: two lines a frame row whose brightness swings by a third of its
// mean or more, most of the plain picture's brightness kept, and, in the soft form and the
// full one alike, nothing slower than the lines in the rows' brightness (no moiré).
TEST(PictureScaler, VgaShowsTwoLinesAFrameRowOnPaperWithoutMoire) {
    std::vector<std::uint8_t> frame(picture_width * picture_height, 1);
    struct Case {
        int height;
        double least_swing;  // of the mean, from the brightest row to the darkest
        double most_beat;    // of the mean: the strongest wave slower than the lines
    };
    for (const int level : {255, 232, 180, 90, 30}) {
        std::uint32_t palette[256] = {};
        palette[1] = 0xFF000000u | level * 0x010101u;
        for (const Case& c :
             {Case{2160, 0.3, 0.015}, Case{2000, 0.3, 0.015}, Case{1999, 0.2, 0.01},
              Case{1080, 0.2, 0.01}, Case{1440, 0.2, 0.01}, Case{1000, 0.2, 0.015}}) {
            const int width = c.height * 4 / 3;
            std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * c.height);
            PictureScaler scaler;
            scaler.set_scaling(Scaling::vga);
            scaler.scale(frame.data(), palette, reinterpret_cast<std::uint8_t*>(target.data()),
                         width * 4, width, c.height);
            // A column on the green stripe: the brightness of its three channels.
            std::vector<double> rows(static_cast<std::size_t>(c.height));
            for (int y = 0; y < c.height; ++y) {
                const std::uint32_t p = target[static_cast<std::size_t>(y) * width + 301];
                rows[y] = ((p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF)) / 3.0;
            }
            const double mean = std::accumulate(rows.begin(), rows.end(), 0.0) / c.height;
            const auto [darkest, brightest] = std::minmax_element(rows.begin(), rows.end());
            const std::string what = std::to_string(level) + " at " + std::to_string(c.height);
            EXPECT_GE(mean, 0.7 * level) << what;
            EXPECT_GE((*brightest - *darkest) / mean, c.least_swing) << what;
            // Two lines in each frame row: 400 rises through the mean.
            int rises = 0;
            for (int y = 1; y < c.height; ++y) rises += rows[y - 1] < mean && rows[y] >= mean;
            EXPECT_EQ(rises, scan_lines) << what;
            // The rows' spectrum, below 0.85 times the lines' frequency.
            double beat = 0;
            for (int k = 1; k < c.height / 2; ++k) {
                if (k >= 0.85 * scan_lines) break;
                double re = 0, im = 0;
                for (int y = 0; y < c.height; ++y) {
                    re += rows[y] * std::cos(2 * M_PI * k * y / c.height);
                    im += rows[y] * std::sin(2 * M_PI * k * y / c.height);
                }
                beat = std::max(beat, 2 * std::hypot(re, im) / c.height);
            }
            // (or within half a level: the steps of a dark colour make a faint beat of their own)
            EXPECT_LE(beat, std::max(c.most_beat * mean, 0.5)) << what;
        }
    }
}
