#include "platform/picture/scan_lines.h"

namespace sdl {
namespace {

// One line's profile at `distance` (in 1/512 of the line spacing) from its centre: a smooth
// bump, (1 - (x / w)^2)^2 for |x| < w, of half width w = 2048 / `inverse_width` line spacings
// and of the area of one line spacing, so that lines that do not meet keep the colour's mean.
// In 1/4096.
int beam(int distance, int inverse_width) {
    const int q = (distance * inverse_width) >> 8;  // |x| / w in 1/4096
    if (q >= 4096) return 0;
    const int s = (4096 * 4096 - q * q) >> 12;  // 1 - (x / w)^2 in 1/4096
    // The bump's area is 16 w / 15: its height 15 / (16 w) = 15 inverse_width / 32768.
    return (15 * inverse_width * ((s * s) >> 12)) >> 15;
}

// The full look: a half width of 0.45 line spacings at black to 0.70 at full brightness,
// past the point where two lines meet, so that white paper keeps most of its brightness and
// the lines still show on it.
int full_gain(int distance, int value) {
    const int inverse_width = 4544 - ((1616 * value) >> 8);
    return beam(distance, inverse_width) + beam(512 - distance, inverse_width);
}

// The soft look: 1 + m (1 - 2 smoothstep(distance / half spacing)), a wave whose overtones
// are too faint to beat against the rows. Its depth m is 0.4 at black and 0.25 at white;
// colours it would lift beyond 255 are lowered to just reach it, which keeps the wave whole.
int soft_gain(int distance, int value) {
    const int depth = 102 - ((38 * value) >> 8);  // m in 1/256
    const int eased = (3 * distance * distance * 256 - 2 * distance * distance * distance) >> 8;
    const int wave = 4096 + 16 * depth - ((depth * eased) >> 11);  // in 1/4096
    const int peak = value * (256 + depth);                        // in 1/256
    if (peak <= 255 * 256) return wave;
    return wave * (255 * 256) / peak;
}

}  // namespace

std::uint32_t scan_line_places(int y, int height) {
    std::uint32_t places = 0;
    for (int j = 0; j < scan_line_samples; ++j) {
        // The point's place down the picture, in 1/256 of a line.
        const int place = ((8 * y + 2 * j + 1) * (scan_lines * 256 / 8)) / height;
        places |= static_cast<std::uint32_t>(place & 255) << (8 * j);
    }
    return places;
}

int scan_line_gain(ScanLineLook look, std::uint32_t places, int value) {
    int sum = 0;
    for (int j = 0; j < scan_line_samples; ++j) {
        // The point's distance from the centre of its line, in 1/512 of a line.
        const int within = static_cast<int>((places >> (8 * j)) & 255);
        const int distance = within >= 128 ? 2 * within + 1 - 256 : 256 - 2 * within - 1;
        sum += look == ScanLineLook::full ? full_gain(distance, value) : soft_gain(distance, value);
    }
    return sum;
}

}  // namespace sdl
