
#include "effects/arith.h"
#include "effects/effects.h"
#include "effects/sine_cosine.h"
#include "video/frame.h"

namespace {

constexpr int ring_count = 32;
constexpr int dots_per_ring = 32;
constexpr int tunnel_centre = 117;  // both coordinates of a still ring's centre

// The angle of dot j: formed in double, then rounded to single precision as the tunnel always
// did; the widened float is what the sine and cosine see.
double dot_angle(std::int16_t phase, int j) {
    return static_cast<float>(((phase * 0.1 + j) * 3.14159) * 0.0625);
}

}  // namespace

void draw_dot_tunnel(std::int16_t phase) {
    // The angles do not depend on the ring: one sine and one cosine per dot index and frame
    // serve all 32 rings.
    double dot_sin[dots_per_ring];
    double dot_cos[dots_per_ring];
    for (int j = 0; j < dots_per_ring; ++j) {
        const double angle = dot_angle(phase, j);
        dot_sin[j] = show_sin(angle);
        dot_cos[j] = show_cos(angle);
    }

    for (int i = 0; i < ring_count; ++i) {
        const std::int16_t s = add16(phase, i);  // ring i lags ring 0 by i frames
        const double centre_x = tunnel_centre + trunc16(show_sin(s * 0.08) * 16.0);
        const double centre_y = tunnel_centre + trunc16(show_sin(s * 0.1) * 16.0);
        const double radius = 4 * (i + 2);
        const auto colour = static_cast<std::uint8_t>(31 + ((2 * i - phase) & 31));

        // Positions first, in a loop of plain arithmetic the compiler can vectorise; the clip
        // test and the stores after it.
        std::int16_t dot_x[dots_per_ring];
        std::int16_t dot_y[dots_per_ring];
        for (int j = 0; j < dots_per_ring; ++j) {
            dot_x[j] = trunc16(dot_sin[j] * radius + centre_x);
            dot_y[j] = trunc16(dot_cos[j] * radius + centre_y);
        }
        for (int j = 0; j < dots_per_ring; ++j) {
            const int x = dot_x[j];
            const int y = dot_y[j];
            if (x >= panel_left && x <= panel_right && y >= panel_top && y <= panel_bottom) {
                back_buffer[pixel_offset(x, y)] = colour;
            }
        }
    }
}
