// png_to_frame, the compiler from the background's PNG to its palette indices: what it makes of
// every grey it accepts, and that it refuses, with the file and the reason, what it cannot use.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/vga_dac.h"
#include "run_tool.h"

namespace {

struct png_shape {
    int width = 320;
    int height = 200;
    int colour_type = PNG_COLOR_TYPE_GRAY;
    int bit_depth = 8;
};

int channels_of(int colour_type) {
    switch (colour_type) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;
    }
}

// Writes a PNG whose samples are `fill(x, y)`, in every channel, widened for 16-bit depths.
template <typename Fill>
void write_png(const std::string& path, png_shape shape, Fill fill) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(shape.width),
                 static_cast<png_uint_32>(shape.height), shape.bit_depth, shape.colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = channels_of(shape.colour_type);
    const int bytes_per_sample = shape.bit_depth / 8;
    std::vector<png_byte> row(static_cast<std::size_t>(shape.width * channels * bytes_per_sample));
    for (int y = 0; y < shape.height; ++y) {
        std::size_t i = 0;
        for (int x = 0; x < shape.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                for (int b = 0; b < bytes_per_sample; ++b) {
                    row[i++] = static_cast<png_byte>(fill(x, y));
                }
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

bool file_exists(const std::string& path) {
    return std::ifstream(path).good();
}

constexpr int grey_of_index(int v) {
    return widen_dac_value(static_cast<std::uint8_t>(v));
}

// Runs png_to_frame on `png` and checks that it fails, says `reason` after the file's name, and
// leaves no output behind.
void expect_refusal(const std::string& png, const std::string& reason) {
    const ScratchFile bin("refused.bin");
    const ToolRun result = run_program(PNG_TO_FRAME_PATH, {png, bin.path()});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.error_text.find("png_to_frame: " + png + ": " + reason), std::string::npos)
        << result.error_text;
    EXPECT_FALSE(file_exists(bin.path()));
}

}  // namespace

TEST(PngToFrame, MapsEveryGreyOfTheRampToItsIndex) {
    const ScratchFile png("ramp.png");
    const ScratchFile bin("ramp.bin");
    // Pixel (x, y) holds index (x + y) mod 64, so every index shows in every row.
    write_png(png.path(), {}, [](int x, int y) { return grey_of_index((x + y) % 64); });
    const ToolRun result = run_program(PNG_TO_FRAME_PATH, {png.path(), bin.path()});
    ASSERT_EQ(result.exit_status, 0) << result.error_text;

    std::ifstream in(bin.path(), std::ios::binary);
    const std::vector<char> indices((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(indices.size(), 64000u);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(indices[static_cast<std::size_t>(y * 320 + x)], (x + y) % 64)
                << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(PngToFrame, RefusesWhatIsNotTheBackgroundsFormat) {
    struct bad_input {
        const char* name;
        png_shape shape;
        int bad_grey;  // written at (7, 3) of an otherwise valid picture; -1 for none
        const char* reason;
    };
    const std::vector<bad_input> cases = {
        {"short", {320, 199}, -1, "the picture is 320 x 199 pixels, not 320 x 200"},
        {"wide", {321, 200}, -1, "the picture is 321 x 200 pixels, not 320 x 200"},
        {"rgb",
         {320, 200, PNG_COLOR_TYPE_RGB},
         -1,
         "the picture is RGB colour, 8 bits per sample; it must be 8-bit greyscale"},
        {"alpha",
         {320, 200, PNG_COLOR_TYPE_GRAY_ALPHA},
         -1,
         "the picture is greyscale with alpha, 8 bits per sample"},
        {"deep",
         {320, 200, PNG_COLOR_TYPE_GRAY, 16},
         -1,
         "the picture is greyscale, 16 bits per sample"},
        // Just above index 0's grey, just below index 16's, and the last grey off the ramp.
        {"grey1", {}, 1, "pixel (7, 3) has grey level 1, which is not one of the 64 levels"},
        {"grey64", {}, 64, "pixel (7, 3) has grey level 64, which is not one of the 64 levels"},
        {"grey254", {}, 254, "pixel (7, 3) has grey level 254, which is not one of the 64"},
    };
    for (const bad_input& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFile png(std::string("bad_") + c.name + ".png");
        write_png(png.path(), c.shape, [&](int x, int y) {
            return x == 7 && y == 3 && c.bad_grey >= 0 ? c.bad_grey : grey_of_index(63);
        });
        expect_refusal(png.path(), c.reason);
    }
}

TEST(PngToFrame, RefusesFilesThatAreNoWholePng) {
    const ScratchFile text("not_a_png.png");
    std::ofstream(text.path()) << "320 x 200 greys, honest\n";
    expect_refusal(text.path(), "not a PNG file");

    const ScratchFile missing("missing.png");
    expect_refusal(missing.path(), "cannot open");

    // A valid picture cut off in the middle of its image data.
    const ScratchFile whole("whole.png");
    write_png(whole.path(), {}, [](int x, int y) { return grey_of_index((x * y) % 64); });
    std::ifstream in(whole.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const ScratchFile cut("cut.png");
    std::ofstream(cut.path(), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    expect_refusal(cut.path(), "cannot decode the PNG");
}
