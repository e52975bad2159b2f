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

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "platform/vga_dac.h"
#include "tools/common/output_file.h"
#include "tools/common/png_file.h"

namespace {

constexpr int ball_size = 24;
using Sprite = std::array<std::uint8_t, ball_size * ball_size>;

// The disc's centre in pixel coordinates and its radius. The centre sits a little above the
// middle, so the ball touches all four edges of the square.
constexpr double centre_x = 11.5;
constexpr double centre_y = 11.6;
constexpr double radius = 12.0;
// The highlight lies between columns 14 and 15 and rows 7 and 8.
constexpr double highlight_x = 14.5;
constexpr double highlight_y = 7.5;
constexpr int darkest_shade = 14;
constexpr int shade_levels = 48;  // 14 .. 62

struct Normal {
    double x, y, z;
};

// The sphere's unit normal under the pixel at (x, y); z points at the viewer.
Normal sphere_normal(double x, double y) {
    const double u = (x - centre_x) / radius;
    const double v = (y - centre_y) / radius;
    return {u, v, std::sqrt(1.0 - (u * u + v * v))};
}

bool inside_disc(int x, int y) {
    const double u = (x - centre_x) / radius;
    const double v = (y - centre_y) / radius;
    return u * u + v * v <= 1.0;
}

Sprite draw_ball() {
    const Normal light = sphere_normal(highlight_x, highlight_y);
    Sprite sprite{};
    for (int y = 0; y < ball_size; ++y) {
        for (int x = 0; x < ball_size; ++x) {
            if (!inside_disc(x, y)) continue;
            const Normal n = sphere_normal(x, y);
            const double c = std::fmax(0.0, n.x * light.x + n.y * light.y + n.z * light.z);
            const double brightness = (c * c) * (c * c);
            const int shade =
                darkest_shade + static_cast<int>(std::floor(shade_levels * brightness + 0.5));
            sprite[y * ball_size + x] = static_cast<std::uint8_t>(shade);
        }
    }
    return sprite;
}

int pixel(const Sprite& s, int x, int y) {
    if (x < 0 || y < 0 || x >= ball_size || y >= ball_size) return 0;
    return s[y * ball_size + x];
}

// An opaque pixel with a transparent pixel (or the square's edge) beside it.
bool on_rim(const Sprite& s, int x, int y) {
    return pixel(s, x, y) != 0 && (pixel(s, x - 1, y) == 0 || pixel(s, x + 1, y) == 0 ||
                                   pixel(s, x, y - 1) == 0 || pixel(s, x, y + 1) == 0);
}

// The columns that row y covers, as "first-last", or "none".
std::string row_span(const Sprite& s, int y) {
    int first = -1, last = -1;
    for (int x = 0; x < ball_size; ++x) {
        if (pixel(s, x, y) == 0) continue;
        if (first < 0) first = x;
        last = x;
    }
    return first < 0 ? "none" : std::to_string(first) + "-" + std::to_string(last);
}

// Every property the bob chains and their palette ramps rely on; prints each one that fails.
bool check_ball(const Sprite& s) {
    bool ok = true;
    auto fail = [&ok](const std::string& what) {
        std::fprintf(stderr, "make_ball_sprite: %s\n", what.c_str());
        ok = false;
    };
    if (row_span(s, 0) != "9-14") fail("row 0 covers " + row_span(s, 0) + ", not 9-14");
    if (row_span(s, 23) != "8-15") fail("row 23 covers " + row_span(s, 23) + ", not 8-15");
    for (int y = 0; y < ball_size; ++y) {
        int opaque = 0;
        for (int x = 0; x < ball_size; ++x) opaque += pixel(s, x, y) != 0;
        const bool full = opaque == ball_size;
        if (full != (y >= 9 && y <= 15))
            fail("row " + std::to_string(y) + " is " + (full ? "" : "not ") + "full");
        if (row_span(s, y) == "none") fail("row " + std::to_string(y) + " is empty");
    }
    int opaque = 0, lowest = 255, highest = 0;
    for (int v : s) {
        if (v == 0) continue;
        ++opaque;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    if (opaque != 454) fail(std::to_string(opaque) + " opaque pixels, not 454");
    if (lowest != 14 || highest != 62)
        fail("shades run " + std::to_string(lowest) + ".." + std::to_string(highest) +
             ", not 14..62");
    for (int y = 0; y < ball_size; ++y) {
        for (int x = 0; x < ball_size; ++x) {
            const int v = pixel(s, x, y);
            const bool highlight = (x == 14 || x == 15) && (y == 7 || y == 8);
            if ((v == 62) != highlight)
                fail("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                     std::to_string(v));
            if (!on_rim(s, x, y)) continue;
            const int rim_limit = y >= 12 ? 18 : 26;  // darker on the lower half
            if (v > rim_limit)
                fail("rim pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                     std::to_string(v) + ", above " + std::to_string(rim_limit));
        }
    }
    return ok;
}

// The ball as the show draws it with colour base 128 (the light-green ramp), each pixel a
// square of `scale`, transparent pixels in magenta.
bool write_preview(const std::string& path, const Sprite& s, int scale, std::string& error) {
    const int side = ball_size * scale;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(side) * side * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int v = pixel(s, x / scale, y / scale);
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
    if (!check_ball(sprite)) {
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
