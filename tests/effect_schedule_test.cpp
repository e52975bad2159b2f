/*
 * Proves that the show's effect schedule draws what the reference table says. For slots 0 to 7 it
 * draws one frame through draw_effect and another by calling the listed routines directly, then
 * compares all the pixels. Both frames begin with the same pattern, and each EffectFrame gives the
 * back buffer back before the next one takes it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "effects/effects.h"
#include "show/show.h"
#include "tests/effect_frame.h"
#include "tests/schedule_reference.h"

namespace {

using Draw = std::function<void(std::int16_t phase)>;

Draw routine_of(const ScheduledCall& call) {
    switch (call.routine) {
        case ScheduledRoutine::tunnel:
            return [](std::int16_t phase) { draw_dot_tunnel(phase); };
        case ScheduledRoutine::plasma:
            return [](std::int16_t phase) { draw_plasma_panel(phase); };
        case ScheduledRoutine::chain_a:
            break;
    }
    // Chain A alone needs a colour base; it is copied into the lambda, so the result does not
    // depend on `call` afterwards.
    return [base = call.colour_base](std::int16_t phase) { draw_bob_chain_a(phase, base); };
}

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
    for (std::int16_t slot = 0; slot < 8; ++slot) {
        std::vector<Draw> calls;
        for (const ScheduledCall& call : schedule_reference[static_cast<std::size_t>(slot)]) {
            calls.push_back(routine_of(call));
        }
        // A single call has no order to prove. Two calls must look different when swapped at one
        // phase at least, and an empty list fails here.
        bool order_shows = calls.size() == 1;
        // The last three phases cover negative values and both ends of the 16-bit range.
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
