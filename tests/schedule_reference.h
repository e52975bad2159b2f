// The main show's schedule for the tests that check it, put together routine by routine (not
// slot by slot, as the code's switch is): the dot tunnel is drawn in slots 0, 1 and 7, the
// plasma panel in slots 3, 4 and 5, chain A in light green (colour base 128) in slots 1 to 3 and
// in orange (colour base 64) in slots 5 to 7; where a slot draws two, chain A comes last, over
// the tunnel or the plasma. For each of the eight slots: the routines drawn after the scroller,
// in order, with chain A's colour base.
#pragma once

#include <cstdint>
#include <vector>

enum class ScheduledRoutine { tunnel, plasma, chain_a };

struct ScheduledCall {
    ScheduledRoutine routine;
    std::int16_t colour_base = 0;  // chain A only: 128 light green, 64 orange
};

inline std::vector<std::vector<ScheduledCall>> schedule_by_routine() {
    const struct {
        ScheduledCall call;
        std::vector<int> slots;
    } drawn[] = {
        // In the order a slot draws them.
        {{ScheduledRoutine::tunnel}, {0, 1, 7}},
        {{ScheduledRoutine::plasma}, {3, 4, 5}},
        {{ScheduledRoutine::chain_a, 128}, {1, 2, 3}},
        {{ScheduledRoutine::chain_a, 64}, {5, 6, 7}},
    };
    std::vector<std::vector<ScheduledCall>> slots(8);
    for (const auto& routine : drawn) {
        for (const int slot : routine.slots) {
            slots[static_cast<std::size_t>(slot)].push_back(routine.call);
        }
    }
    return slots;
}

inline const std::vector<std::vector<ScheduledCall>> schedule_reference = schedule_by_routine();
