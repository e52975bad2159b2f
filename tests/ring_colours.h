// The 64 colours of the palette's rotating band, C(0) to C(63), as the show's look defines
// them, written out here so that the tests do not take them from the code they test.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// C(j) for j = 16 k + m: quarter k from black to blue, through cyan to green, through olive to
// red, and back to black, step m within it, d = 4 m + 3.
inline DacEntry ring_colour(int j) {
    const int m = j % 16;
    const int d = 4 * m + 3;
    const int quarters[4][3] = {
        {0, 0, d},                // black to full blue
        {0, d, 63 - 3 * m},       // blue through cyan to green
        {d, 60 - 4 * m, 16 - m},  // green through olive to red
        {60 - 4 * m, 0, 0},       // red to black
    };
    const int* c = quarters[j / 16];
    return {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
            static_cast<std::uint8_t>(c[2])};
}
