// The VGA monitor's look of vga scaling, computed in floating point from its beam model
// (platform/picture/scan_line_look.glsl) alone: for a test to hold the scaler and the shader
// against.
#pragma once

#include <algorithm>
#include <cmath>

namespace vga_reference {

enum class Look { none, soft, full };

inline Look look_at(int height) {
    return height >= 2000 ? Look::full : height >= 1000 ? Look::soft : Look::none;
}

// Channel `level` of the sharp picture at picture row `y` of `height`, on the phosphor stripe
// of `colour` (0 red, 1 green, 2 blue) when `stripe` is it: the mean of four points down the row
// at y + (2j + 1) / 8, each the two nearest of 400 lines' beams, and at most 255.
inline double lit(Look look, int y, int height, double level, int colour, int stripe) {
    if (look == Look::none) return level;
    double gain = 0;
    for (int j = 0; j < 4; ++j) {
        const double place = (y + (2 * j + 1) / 8.0) * 400.0 / height;
        const double d = std::abs(place - std::floor(place) - 0.5);  // from the line's centre
        if (look == Look::full) {
            // A bump (1 - (x / w)^2)^2 of the area of one line spacing, w from 0.45 line
            // spacings at black to 0.70 at white.
            const double w = 128 / (284 - 101 * level / 256);
            const auto bump = [w](double x) {
                return x >= w ? 0.0 : 15 / (16 * w) * std::pow(1 - (x / w) * (x / w), 2);
            };
            gain += bump(d) + bump(1 - d);
        } else {
            // A smooth wave 1 + m (1 - 2 smoothstep(2 d)), m 0.4 at black and 0.25 at white,
            // lowered where it would rise beyond 255.
            const double m = (102 - 38 * level / 256) / 256;
            const double u = 2 * d;
            double wave = 1 + m * (1 - 2 * (3 * u * u - 2 * u * u * u));
            if (level * (1 + m) > 255) wave *= 255 / (level * (1 + m));
            gain += wave;
        }
    }
    const double phosphor = look != Look::full ? 1.0 : colour == stripe ? 18 / 16.0 : 15 / 16.0;
    return std::min(255.0, level * gain / 4 * phosphor);
}

}  // namespace vga_reference
