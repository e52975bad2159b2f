#include "tools/asset_compilers/ball_sprite.h"

#include <algorithm>
#include <cmath>

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

std::vector<std::string> ball_shape_faults(const Sprite& s) {
    std::vector<std::string> faults;
    auto fail = [&faults](const std::string& what) { faults.push_back(what); };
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
    return faults;
}
