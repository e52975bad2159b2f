/*
 * Packs the places of a window row's sample points into one 32-bit word, point 0 in the lowest
 * byte, and sums the beam's gain over the points unpacked from it.
 */
#include "platform/picture/scan_lines.h"

namespace sdl {

std::uint32_t scan_line_places(int y, int height) {
    std::uint32_t places = 0;
    for (int j = 0; j < scan_line_samples; ++j) {
        // A place must stay within 0 to 255, or its bits would run into the next point's byte.
        places |= static_cast<std::uint32_t>(scan_line_place(y, j, height)) << (8 * j);
    }
    return places;
}

int scan_line_gain(ScanLineLook look, std::uint32_t places, int value) {
    int sum = 0;
    for (int j = 0; j < scan_line_samples; ++j) {
        const int place = static_cast<int>((places >> (8 * j)) & 255);
        sum += scan_line_point_gain(static_cast<int>(look), scan_line_distance(place), value);
    }
    return sum;
}

}  // namespace sdl
