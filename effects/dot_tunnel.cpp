
#include <cstdint>

#include "effects/arith.h"
#include "effects/double_bits.h"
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

// How far each ring's centre swings from the still one, trunc16(sin(s * 0.08) * 16) across and
// trunc16(sin(s * 0.1) * 16) down, for every 16-bit s. Ring i at phase p is where ring 0 was
// at phase p - i, so the 64 sines a frame would take are the same 65536 pairs over and over:
// computed once, on the first frame, they serve every frame after it.
struct CentreSwings {
    std::int8_t across[65536], down[65536];
};

const CentreSwings& centre_swings() {
    static CentreSwings table;
    static const bool filled = [] {
        for (int u = 0; u < 65536; ++u) {
            const auto s = static_cast<std::int16_t>(u);
            table.across[u] = static_cast<std::int8_t>(trunc16(show_sin(s * 0.08) * 16.0));
            table.down[u] = static_cast<std::int8_t>(trunc16(show_sin(s * 0.1) * 16.0));
        }
        return true;
    }();
    (void)filled;
    return table;
}

// The sine and cosine of the dots' latest angles on this thread, by angle. As the phase grows
// by 10, the angle of dot j - 1 nearly always comes to the very float that dot j had, so that a
// frame finds most of its angles here, the same bits as computed anew. A slot's key is the
// complement of its angle's bits: 0, the complement of a NaN, marks it empty. An angle is a
// widened float, whose low 29 bits are 0; folding the top 16 bits into the bottom before the
// multiplicative hash spreads the angles a frame reuses best of the foldings measured (about
// 1.1 fresh angles a frame over every phase, where a fold by 29 bits left 20).
struct AngleSlot {
    std::uint64_t key;
    double sine, cosine;
};
constexpr int angle_slots = 2048;
thread_local AngleSlot recent_angles[angle_slots];

void sine_and_cosine(double angle, double& sine, double& cosine) {
    const std::uint64_t bits = bits_of(angle);
    AngleSlot& slot = recent_angles[(bits ^ bits >> 48) * 0x9E3779B97F4A7C15 >> 53];
    if (slot.key != ~bits) {
        slot.key = ~bits;
        show_sin_cos(angle, slot.sine, slot.cosine);
    }
    sine = slot.sine;
    cosine = slot.cosine;
}

}  // namespace

void draw_dot_tunnel(std::int16_t phase) {
    // The angles do not depend on the ring: one sine and one cosine per dot index and frame
    // serve all 32 rings.
    double dot_sin[dots_per_ring];
    double dot_cos[dots_per_ring];
    for (int j = 0; j < dots_per_ring; ++j)
        sine_and_cosine(dot_angle(phase, j), dot_sin[j], dot_cos[j]);

    const CentreSwings& swings = centre_swings();
    for (int i = 0; i < ring_count; ++i) {
        const std::int16_t s = add16(phase, i);  // ring i lags ring 0 by i frames
        const double centre_x = tunnel_centre + swings.across[static_cast<std::uint16_t>(s)];
        const double centre_y = tunnel_centre + swings.down[static_cast<std::uint16_t>(s)];
        const double radius = 4 * (i + 2);
        const auto colour = static_cast<std::uint8_t>(31 + ((2 * i - phase) & 31));

        // Positions, clip tests and offsets first, in a loop of plain arithmetic the compiler
        // can vectorise; the stores after it. A dot outside the panel is stored into a byte of
        // its own instead of skipped: whether a dot is inside changes from dot to dot, and a
        // branch on it would often be guessed wrong. Its target is picked by indexing, which
        // the compiler keeps free of branches (a conditional pointer it turned back into them).
        std::uint32_t offset[dots_per_ring];
        std::uint32_t inside[dots_per_ring];
        for (int j = 0; j < dots_per_ring; ++j) {
            // x and y lie in -31..265, so truncated to 32 bits they are already the 16-bit
            // values trunc16 would give, without the narrowing that costs the vectorised loop.
            const int x = static_cast<std::int32_t>(dot_sin[j] * radius + centre_x);
            const int y = static_cast<std::int32_t>(dot_cos[j] * radius + centre_y);
            // Unsigned, x - panel_left is below panel_width exactly when x lies in the panel.
            const std::uint32_t in_columns = static_cast<std::uint32_t>(x - panel_left) <
                                             static_cast<std::uint32_t>(panel_width);
            const std::uint32_t in_rows = static_cast<std::uint32_t>(y - panel_top) <
                                          static_cast<std::uint32_t>(panel_height);
            const std::uint32_t in_panel = in_columns & in_rows;
            offset[j] = static_cast<std::uint32_t>(y * frame_width + x) & (0u - in_panel);
            inside[j] = in_panel;
        }
        std::uint8_t outside = 0;
        std::uint8_t* const targets[2] = {&outside, back_buffer};
        for (int j = 0; j < dots_per_ring; ++j) targets[inside[j]][offset[j]] = colour;
    }
}
