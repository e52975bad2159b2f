// Where each presented frame's music lies in a recording.
//
// A recording starts with frame 0: frame k begins k refresh periods (800 x 449 dots of the
// 25.175 MHz clock) after frame 0 was presented, and its music is what the player plays from
// then until the next refresh. Sample positions are rounded to the nearest sample; a tie
// cannot occur, since 359200 x 49716 / 25175000 has an odd denominator.
#pragma once

#include <cstdint>

#include "platform/hsc_music.h"
#include "platform/retrace_clock.h"

// The player's sample at virtual time `dot` (dot 0 is when the music starts).
constexpr std::uint64_t music_sample_at_dot(std::uint64_t dot) {
    const std::uint64_t scaled = dot * HscMusic::sample_rate_hz;
    return (2 * scaled + vga_dot_clock_hz) / (2 * vga_dot_clock_hz);
}

// 70.086 frames per second, the pace of a real screen in mode 13h.
constexpr double refresh_rate_hz =
    static_cast<double>(vga_dot_clock_hz) / static_cast<double>(vga_dots_per_refresh);
