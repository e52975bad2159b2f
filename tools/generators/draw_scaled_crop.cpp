// A part of a frame as a window shows it, 1:1, for the README's pictures of the scalings:
//
//   draw_scaled_crop FRAME.png sharp|vga HEIGHT X Y WIDTH HEIGHT OUT.png
//
// FRAME.png is an indexed frame of the capture tool; it is scaled by the window's own scaler
// into a 4:3 picture HEIGHT rows tall (2160: full screen on a 4K monitor), and the rectangle
// at X, Y of WIDTH x HEIGHT pixels of it is written as an RGB PNG.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/picture/picture_scaler.h"
#include "platform/picture/scaling_names.h"
#include "tools/common/png_file.h"

namespace {

bool read_frame(const char* path, std::vector<std::uint8_t>& indices, std::uint32_t colours[256]) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    if (image.width != sdl::picture_width || image.height != sdl::picture_height) return false;
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    indices.resize(PNG_IMAGE_SIZE(image));
    std::vector<std::uint8_t> map(PNG_IMAGE_COLORMAP_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, indices.data(), 0, map.data())) return false;
    for (std::uint32_t i = 0; i < 256; ++i) {
        const std::uint8_t* entry = map.data() + 4 * std::min(i, image.colormap_entries - 1);
        // Red, green and blue in the lowest three bytes, the scaler's default lanes.
        colours[i] = entry[0] | entry[1] << 8 | entry[2] << 16 | 0xFF000000u;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The README shows the window's default scaling and its VGA monitor.
    constexpr sdl::Scaling drawn_scalings[] = {sdl::Scaling::sharp, sdl::Scaling::vga};
    if (argc != 9) {
        std::fprintf(stderr,
                     "usage: draw_scaled_crop FRAME.png %s HEIGHT X Y WIDTH HEIGHT OUT.png\n",
                     sdl::scaling_choices(drawn_scalings, "|").c_str());
        return 2;
    }
    const auto scaling = sdl::scaling_named(argv[2], drawn_scalings);
    const int picture_h = std::atoi(argv[3]), picture_w = picture_h * 4 / 3;
    const int x = std::atoi(argv[4]), y = std::atoi(argv[5]);
    const int w = std::atoi(argv[6]), h = std::atoi(argv[7]);
    if (!scaling || picture_h < 200 || x < 0 || y < 0 || w < 1 || h < 1 || x + w > picture_w ||
        y + h > picture_h) {
        std::fprintf(stderr, "draw_scaled_crop: the scaling or the rectangle is wrong\n");
        return 2;
    }
    std::vector<std::uint8_t> indices;
    std::uint32_t colours[256];
    if (!read_frame(argv[1], indices, colours)) {
        std::fprintf(stderr, "draw_scaled_crop: %s is no 320x200 indexed frame\n", argv[1]);
        return 1;
    }
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(picture_w) * picture_h);
    sdl::PictureScaler scaler;
    scaler.set_scaling(*scaling);
    scaler.scale(indices.data(), colours, reinterpret_cast<std::uint8_t*>(picture.data()),
                 picture_w * 4, picture_w, picture_h);
    std::vector<std::uint8_t> rgb;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            const std::uint32_t p = picture[static_cast<std::size_t>(row) * picture_w + column];
            for (int k = 0; k < 3; ++k) rgb.push_back(static_cast<std::uint8_t>(p >> (8 * k)));
        }
    }
    std::string error;
    if (!write_png_file(argv[8], w, h, PngColours::rgb, rgb.data(), error)) {
        std::fprintf(stderr, "draw_scaled_crop: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
