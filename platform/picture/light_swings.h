// One pixel's light followed from frame to frame by the general and red flash thresholds of
// WCAG 2.3.1, as docs/flashes.md applies them: the analyser (flash_analysis.h) counts what every
// pixel does so, and calm (calm_view.h) holds back what a pixel shown may do by the same rules.
//
// A colour is seen as the sRGB colour of its three 8-bit channels, made linear by the sRGB
// transfer function (IEC 61966-2-1).
#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace flashes {

// One refresh of mode 13h is 800 x 449 dots of the 25.175 MHz clock, so one second holds the
// start of at most 71 frames (70 refreshes are 0.9988 s): the window flashes are counted in.
constexpr int frames_per_window = 71;

// The values the two rules follow, of one colour.
struct Light {
    double luminance = 0;  // relative luminance, 0.2126 R + 0.7152 G + 0.0722 B of linear light
    double red = 0;        // (R - G - B) x 320 of linear light, or 0 where that is negative
    bool saturated_red = false;  // R / (R + G + B) >= 0.8
    bool operator==(const Light&) const = default;
};

Light light_of_colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// An 8-bit sRGB value as linear light: the same double on every compiler and system, since
// it is worked out in the build by additions, multiplications and divisions alone.
double linear_light(std::uint8_t value);

constexpr std::int32_t long_ago = std::numeric_limits<std::int32_t>::min() / 2;

// One kind of transition followed in one pixel: each value seen is a swing from the extreme
// since the pixel's last transition (going up, the highest value since; going down, the
// lowest), and a transition is completed where the value has moved far enough from that
// extreme the other way. A slow drift counts once it has gone far enough, a small wobble
// never, and consecutive transitions always oppose.
struct PixelSwing {
    double level = std::numeric_limits<double>::quiet_NaN();  // the value last seen
    // Since the last transition: the highest when rising, the lowest falling; before the
    // first, `extreme` the highest and `opposite` the lowest seen.
    double extreme = -std::numeric_limits<double>::infinity();
    double opposite = std::numeric_limits<double>::infinity();
    bool extreme_flagged = false;  // the extreme's state was flagged: for red, a saturated red
    std::int8_t direction = 0;     // +1 the last transition went up, -1 down, 0 none yet
    std::int32_t last_frame = long_ago;  // of the last transition (kept by the analyser)
};

// The pixel shows `luminance` (or, for red, `red` with `saturated`) next: +1 when that
// completes a transition up, -1 down, else 0. A general transition is a change of relative
// luminance by 0.1 or more where the darker state is below 0.8; a red one a change of the red
// measure by more than 20 where the redder state is a saturated red. The measure is taken of
// every colour, saturated or not, so that a colour just either side of the saturation line is
// no swing.
int follow_general(PixelSwing& pixel, double luminance);
int follow_red(PixelSwing& pixel, double red, bool saturated);

}  // namespace flashes
