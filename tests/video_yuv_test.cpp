// The film's picture as the encoder takes it (tools/capture/video_yuv.h): BT.601 studio range,
// the chroma as ffmpeg's own scaler would make it from the same RGB, within one level.
#include "tools/capture/video_yuv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "capture_run.h"

namespace {

std::vector<std::uint8_t> flat_picture(int width, int height, std::uint8_t r, std::uint8_t g,
                                       std::uint8_t b) {
    std::vector<std::uint8_t> rgb0;
    for (int i = 0; i < width * height; ++i) rgb0.insert(rgb0.end(), {r, g, b, 0});
    return rgb0;
}

std::vector<std::uint8_t> converted(const std::vector<std::uint8_t>& rgb0, int width, int height) {
    std::vector<std::uint8_t> yuv(yuv420_size(width, height));
    rgb0_to_yuv420(rgb0.data(), width, height, 0, height, yuv.data());
    return yuv;
}

// A picture with edges every few pixels across and down, in colours far apart, where the
// chroma filter's reach shows: the show's own edges are of this kind, scaled up.
std::vector<std::uint8_t> blocks_picture(int width, int height) {
    const std::uint8_t colours[][3] = {{255, 255, 255}, {0, 0, 0},   {255, 0, 0},
                                       {0, 255, 0},     {0, 0, 255}, {255, 255, 0},
                                       {32, 200, 180},  {90, 20, 60}};
    std::vector<std::uint8_t> rgb0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto& c = colours[(x / 3 + y / 5 * 3 + (x * y) % 7 / 6) % 8];
            rgb0.insert(rgb0.end(), {c[0], c[1], c[2], 0});
        }
    }
    return rgb0;
}

TEST(VideoYuv, FlatColoursHaveTheirStudioRangeValues) {
    const struct {
        std::uint8_t r, g, b;
        int y, u, v;
    } cases[] = {
        {0, 0, 0, 16, 128, 128},  {255, 255, 255, 235, 128, 128}, {255, 0, 0, 81, 90, 240},
        {0, 255, 0, 145, 54, 34}, {0, 0, 255, 41, 240, 110},      {128, 128, 128, 126, 128, 128},
    };
    for (const auto& c : cases) {
        // An odd size: the last column and row of chroma stand for one pixel, not two.
        const int width = 5, height = 3;
        const auto yuv = converted(flat_picture(width, height, c.r, c.g, c.b), width, height);
        ASSERT_EQ(yuv.size(), 15u + 2 * 3 * 2);
        for (int i = 0; i < 15; ++i) EXPECT_EQ(yuv[i], c.y) << int(c.r) << "," << int(c.g);
        for (int i = 15; i < 21; ++i) EXPECT_EQ(yuv[i], c.u) << int(c.r) << "," << int(c.g);
        for (int i = 21; i < 27; ++i) EXPECT_EQ(yuv[i], c.v) << int(c.r) << "," << int(c.g);
    }
}

TEST(VideoYuv, RowsConvertedAgainMatchAWholeConversion) {
    const int width = 40, height = 30;
    auto rgb0 = blocks_picture(width, height);
    std::vector<std::uint8_t> yuv = converted(rgb0, width, height);
    // Rows 13 and 14 change: converting them alone gives what converting everything gives.
    for (int y = 13; y < 15; ++y) {
        for (int x = 0; x < width; ++x) rgb0[4 * (y * width + x) + 1] ^= 0xA5;
    }
    rgb0_to_yuv420(rgb0.data(), width, height, 13, 15, yuv.data());
    EXPECT_EQ(yuv, converted(rgb0, width, height));
}

TEST(VideoYuv, IsFfmpegsOwnConversionWithinOneLevel) {
    if (!on_path("ffmpeg")) GTEST_SKIP() << "no ffmpeg on PATH";
    const int width = 96, height = 64;
    const auto rgb0 = blocks_picture(width, height);
    const auto dir = fs::temp_directory_path() / ("video_yuv_test." + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "picture.rgb0", std::ios::binary)
        .write(reinterpret_cast<const char*>(rgb0.data()),
               static_cast<std::streamsize>(rgb0.size()));
    // The conversion the film took before: RGB into ffmpeg, which makes the encoder's YUV.
    const std::string command =
        "ffmpeg -loglevel error -y -f rawvideo -pix_fmt rgb0 -video_size " + std::to_string(width) +
        "x" + std::to_string(height) + " -i '" + (dir / "picture.rgb0").string() +
        "' -vf setsar=1 -pix_fmt yuv420p -f rawvideo '" + (dir / "ffmpeg.yuv").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream made(dir / "ffmpeg.yuv", std::ios::binary);
    const std::vector<std::uint8_t> theirs{std::istreambuf_iterator<char>(made), {}};
    fs::remove_all(dir);
    const auto ours = converted(rgb0, width, height);
    ASSERT_EQ(theirs.size(), ours.size());
    int worst = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, std::abs(ours[i] - theirs[i]));
    EXPECT_LE(worst, 1);
}

}  // namespace
