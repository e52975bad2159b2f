// The show's palette: three fixed ramps and a band of 64 colours that rotates once per frame.
//
//   0..63    grey ramp            background picture, dot tunnel
//   64..127  black to orange      bob chains with colour base 64
//   128..191 black to light green bob chains with colour base 128
//   192..255 the cycled band      plasma, sine scroller
#pragma once

#include <array>
#include <cstdint>

using PaletteColour = std::array<std::uint8_t, 3>;  // red, green, blue, 6 bits each

// The first entries of the two ramps the bob chains are drawn in: their colour bases.
constexpr std::int16_t orange_ramp_base = 64;
constexpr std::int16_t light_green_ramp_base = 128;

constexpr int band_first_entry = 192;
constexpr int band_size = 64;

// Colour j of the band's ring, j = 16 k + m: black to blue, blue through cyan to green,
// green through olive to red, red to black. The ring closes: C(63) is black, C(0) nearly so.
constexpr PaletteColour band_colour(int j) {
    const int k = j / 16;
    const int m = j % 16;
    const int d = 4 * m + 3;
    auto c = [](int v) { return static_cast<std::uint8_t>(v); };
    switch (k) {
        case 0:
            return {0, 0, c(d)};
        case 1:
            return {0, c(d), c(63 - 3 * m)};
        case 2:
            return {c(d), c(63 - d), c(16 - m)};
        default:
            return {c(63 - d), 0, 0};
    }
}

// Writes entries 0..191 once, before the first frame.
void set_show_palette();
// Writes entries 192..255 for frame `phase`: entry 192 + ((phase + j) mod 64) gets C(j).
void cycle_palette(std::int16_t phase);
