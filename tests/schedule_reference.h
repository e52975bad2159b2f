// The main show's schedule written out once for the tests that check it: for each of the eight
// slots, the routines drawn after the scroller, in order, with chain A's colour base.
#pragma once

#include <cstdint>
#include <vector>

enum class ScheduledRoutine { tunnel, plasma, chain_a };

struct ScheduledCall {
    ScheduledRoutine routine;
    std::int16_t colour_base = 0;  // chain A only: 128 light green, 64 orange
};

inline const std::vector<std::vector<ScheduledCall>> schedule_reference = {
    {{ScheduledRoutine::tunnel}},
    {{ScheduledRoutine::tunnel}, {ScheduledRoutine::chain_a, 128}},
    {{ScheduledRoutine::chain_a, 128}},
    {{ScheduledRoutine::plasma}, {ScheduledRoutine::chain_a, 128}},
    {{ScheduledRoutine::plasma}},
    {{ScheduledRoutine::plasma}, {ScheduledRoutine::chain_a, 64}},
    {{ScheduledRoutine::chain_a, 64}},
    {{ScheduledRoutine::tunnel}, {ScheduledRoutine::chain_a, 64}},
};
