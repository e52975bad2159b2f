// draw_icon DIR SIZE...
//
// Draws the desktop icon from the show itself: runs the intro on the headless PC into the
// hidden show, takes one frame through the DAC as it was presented, cuts a square out of the
// plasma panel (square as the monitor shows it: the frame's pixels are 1.2 times as tall as
// wide, so 150 columns by 125 rows) and writes it as DIR/intro-SIZE.png, SIZE x SIZE, for each
// SIZE given.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/parse_number.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "platform/vga_dac.h"
#include "tools/common/png_file.h"
#include "video/frame.h"

namespace {

// The hidden show opens after frame 10; frame 300 has the ball chain curling over the plasma
// and the tunnel.
constexpr std::uint32_t hidden_show_after_frame = 10;
constexpr std::uint32_t icon_frame = 300;
constexpr int crop_left = 62;
constexpr int crop_top = 55;
constexpr int crop_width = 150;
constexpr int crop_height = 125;

using Rgb = std::array<double, 3>;

struct Crop {
    std::vector<Rgb> pixels = std::vector<Rgb>(std::size_t(crop_width) * crop_height);
    bool taken = false;
};

Crop take_show_crop() {
    Crop crop;
    headless::reset({});
    headless::script_key(hidden_show_after_frame, headless::extended_key(scan_code::f1));
    headless::end_after_frames(icon_frame + 1);
    headless::on_present([&](const headless::PresentedFrame& frame) {
        if (frame.index != icon_frame) return;
        for (int y = 0; y < crop_height; ++y) {
            for (int x = 0; x < crop_width; ++x) {
                const DacEntry& e =
                    (*frame.palette)[frame.pixels[pixel_offset(crop_left + x, crop_top + y)]];
                crop.pixels[std::size_t(y) * crop_width + x] = {double(widen_dac_value(e[0])),
                                                                double(widen_dac_value(e[1])),
                                                                double(widen_dac_value(e[2]))};
            }
        }
        crop.taken = true;
    });
    intro_main(Console::quiet);
    return crop;
}

// Each icon pixel is the average of the crop's area under it, weighted by how much of each
// source pixel it covers: a fair reduction to 16 pixels and a smooth enlargement to 256.
std::vector<std::uint8_t> resample(const Crop& crop, int size) {
    std::vector<std::uint8_t> rgb(std::size_t(size) * size * 3);
    const double step_x = double(crop_width) / size;
    const double step_y = double(crop_height) / size;
    for (int oy = 0; oy < size; ++oy) {
        const double y0 = oy * step_y;
        const double y1 = y0 + step_y;
        for (int ox = 0; ox < size; ++ox) {
            const double x0 = ox * step_x;
            const double x1 = x0 + step_x;
            Rgb sum{};
            double area = 0;
            for (int sy = int(y0); sy < crop_height && sy < y1; ++sy) {
                const double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                for (int sx = int(x0); sx < crop_width && sx < x1; ++sx) {
                    const double w = wy * (std::min(x1, sx + 1.0) - std::max(x0, double(sx)));
                    const Rgb& p = crop.pixels[std::size_t(sy) * crop_width + sx];
                    for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
                    area += w;
                }
            }
            for (int c = 0; c < 3; ++c) {
                const double v = sum[c] / area + 0.5;
                rgb[(std::size_t(oy) * size + ox) * 3 + c] =
                    std::uint8_t(std::clamp(v, 0.0, 255.0));
            }
        }
    }
    return rgb;
}

bool write_png(const std::string& path, const std::vector<std::uint8_t>& rgb, int size) {
    std::string error;
    if (write_png_file(path, size, size, PngColours::rgb, rgb.data(), error)) return true;
    std::fprintf(stderr, "draw_icon: %s\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: draw_icon DIR SIZE...\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const std::string_view text = argv[i];
        int size = 0;
        if (!parse_number(text, size) || size < 1 || size > 1024) {
            std::fprintf(stderr, "draw_icon: \"%s\" is not a size from 1 to 1024\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    const Crop crop = take_show_crop();
    if (!crop.taken) {
        std::fprintf(stderr, "draw_icon: the show ended before frame %u\n", icon_frame);
        return 1;
    }
    for (const int size : sizes) {
        const std::string path = std::string(argv[1]) + "/intro-" + std::to_string(size) + ".png";
        if (!write_png(path, resample(crop, size), size)) return 1;
    }
    return 0;
}
