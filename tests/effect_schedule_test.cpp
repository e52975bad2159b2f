#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "effects/effects.h"
#include "show/show.h"
#include "tests/effect_frame.h"

namespace {

using Draw = std::function<void(std::int16_t phase)>;

const Draw tunnel = [](std::int16_t phase) { draw_dot_tunnel(phase); };
const Draw plasma = [](std::int16_t phase) { draw_plasma_panel(phase); };
const Draw green_chain = [](std::int16_t phase) { draw_bob_chain_a(phase, 128); };
const Draw orange_chain = [](std::int16_t phase) { draw_bob_chain_a(phase, 64); };

// A frame with something in every pixel, so that a routine drawn or left out shows.
void fill_with_pattern(EffectFrame& frame) {
    for (std::size_t i = 0; i < frame_bytes; ++i)
        frame.pixels()[i] = static_cast<std::uint8_t>(i * 7 % 251);
}

std::vector<std::uint8_t> drawn_by(const std::vector<Draw>& calls, std::int16_t phase) {
    EffectFrame frame;
    fill_with_pattern(frame);
    for (const Draw& call : calls) call(phase);
    return frame.pixels();
}

std::vector<std::uint8_t> drawn_by_slot(std::int16_t slot, std::int16_t phase) {
    EffectFrame frame;
    fill_with_pattern(frame);
    draw_effect(slot, phase);
    return frame.pixels();
}

TEST(EffectSchedule, EachSlotDrawsExactlyItsCallsInOrder) {
    build_plasma_table();
    const std::vector<std::vector<Draw>> slots = {
        {tunnel}, {tunnel, green_chain},  {green_chain},  {plasma, green_chain},
        {plasma}, {plasma, orange_chain}, {orange_chain}, {tunnel, orange_chain},
    };
    for (std::int16_t slot = 0; slot < 8; ++slot) {
        const std::vector<Draw>& calls = slots[static_cast<std::size_t>(slot)];
        bool order_shows = calls.size() == 1;
        for (const int p : {0, 1, 100, 1023, 8191, -1, -32768, 32767}) {
            const auto phase = static_cast<std::int16_t>(p);
            EXPECT_EQ(drawn_by_slot(slot, phase), drawn_by(calls, phase))
                << "slot " << slot << ", phase " << p;
            if (calls.size() == 2)
                order_shows |= drawn_by({calls[1], calls[0]}, phase) != drawn_by(calls, phase);
        }
        // Otherwise the comparison above could not tell the two calls' order.
        EXPECT_TRUE(order_shows) << "slot " << slot;
    }
}

}  // namespace
