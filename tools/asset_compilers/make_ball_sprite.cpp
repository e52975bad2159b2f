// make_ball_sprite OUTPUT.bin [PREVIEW.png]
//
// Draws the 24 x 24 shaded ball that the bob chains stamp, from a formula: a disc of radius 12
// seen as the front half of a sphere, lit from the upper right. Each pixel's shade is the
// fourth power of the cosine between the sphere's normal there and the normal at the
// highlight, so the light falls off softly towards the rim and the side away from the light
// sinks to the darkest level. Shades run from 14 to 62 (0 stays transparent), so that with a
// palette base of 64 or 128 every pixel lands in that base's 64-entry ramp.
//
// The tool checks the ball it drew against what the show relies on (the outline, the number
// of opaque pixels, the four brightest pixels, the dark rim) and fails the build if any of it
// does not hold. With a second argument it also writes a preview, scaled up and in the
// light-green ramp, as a PNG.

#include <cstdio>
#include <string>
#include <vector>

#include "base/output_file.h"
#include "platform/vga_dac.h"
#include "tools/asset_compilers/ball_sprite.h"
#include "tools/common/png_file.h"

namespace {

// The ball as the show draws it with colour base 128 (the light-green ramp), each pixel a
// square of `scale`, transparent pixels in magenta.
bool write_preview(const std::string& path, const Sprite& s, int scale, std::string& error) {
    const int side = ball_size * scale;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(side) * side * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int v = s[(y / scale) * ball_size + x / scale];
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * side + x) * 3];
            if (v == 0) {
                p[0] = 255, p[1] = 0, p[2] = 255;
            } else {
                const auto half = widen_dac_value(static_cast<std::uint8_t>(v / 2));
                p[0] = half, p[1] = widen_dac_value(static_cast<std::uint8_t>(v)), p[2] = half;
            }
        }
    }
    return write_png_file(path, side, side, PngColours::rgb, rgb.data(), error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_ball_sprite OUTPUT.bin [PREVIEW.png]\n");
        return 2;
    }
    const Sprite sprite = draw_ball();
    const std::vector<std::string> faults = ball_shape_faults(sprite);
    for (const std::string& fault : faults)
        std::fprintf(stderr, "make_ball_sprite: %s\n", fault.c_str());
    if (!faults.empty()) {
        std::fprintf(stderr,
                     "make_ball_sprite: the drawn ball does not have the shape the show needs\n");
        return 1;
    }
    std::string error;
    if (!write_output_file(argv[1], sprite.data(), sprite.size(), error) ||
        (argc == 3 && !write_preview(argv[2], sprite, 12, error))) {
        std::fprintf(stderr, "make_ball_sprite: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
