// The sharp rule's colours, which both halves of PictureScaler write (picture_scaler.cpp and
// scan_line_lighting.cpp, which lights them): two or four frame colours mixed by their shares.
// Inline, as the loops over a row take them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/picture/picture_scaler.h"

namespace sdl {
namespace scaler_colours {

inline constexpr int half_weight = PictureScaler::weight_one / 2;

inline std::uint32_t lane(std::uint32_t colour, int index) {
    return (colour >> (8 * index)) & 0xFF;
}

// `a` and `b` mixed, `b` weighing `weight` of weight_one, each lane rounded to nearest. Two
// lanes at a time, 16 bits apart: the weight is taken to 1/256 for that, which puts a lane
// less than one step from the exact mix.
[[gnu::always_inline]] inline std::uint32_t mix(std::uint32_t a, std::uint32_t b,
                                                std::uint32_t weight) {
    const std::uint32_t w = (weight + 8) >> 4;  // 0..256
    const std::uint32_t keep = 256 - w;
    const std::uint32_t even =
        ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    const std::uint32_t odd =
        ((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u;
    return (even & 0x00FF00FFu) | (odd & 0xFF00FF00u);
}

// Four colours around a corner: `right` weighs `across` of the width, `lower` `down` of the
// height; one rounding for the whole sum.
[[gnu::always_inline]] inline std::uint32_t mix(std::uint32_t upper_left, std::uint32_t upper_right,
                                                std::uint32_t lower_left, std::uint32_t lower_right,
                                                std::uint32_t across, std::uint32_t down) {
    const std::uint32_t both = (across * down + half_weight) >> 12;
    const std::uint32_t w_lower_right = both;
    const std::uint32_t w_upper_right = across - both;
    const std::uint32_t w_lower_left = down - both;
    const std::uint32_t w_upper_left = PictureScaler::weight_one - across - down + both;
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t sum =
            lane(upper_left, i) * w_upper_left + lane(upper_right, i) * w_upper_right +
            lane(lower_left, i) * w_lower_left + lane(lower_right, i) * w_lower_right;
        out |= ((sum + half_weight) >> 12) << (8 * i);
    }
    return out;
}

}  // namespace scaler_colours

[[gnu::always_inline]] inline std::uint32_t PictureScaler::mixed_colour(const std::uint32_t* upper,
                                                                        const std::uint32_t* lower,
                                                                        Tap across, Tap down) {
    const int c = across.source;
    if (!down.next_weight) {
        return across.next_weight ? scaler_colours::mix(upper[c], upper[c + 1], across.next_weight)
                                  : upper[c];
    }
    return across.next_weight ? scaler_colours::mix(upper[c], upper[c + 1], lower[c], lower[c + 1],
                                                    across.next_weight, down.next_weight)
                              : scaler_colours::mix(upper[c], lower[c], down.next_weight);
}

}  // namespace sdl
