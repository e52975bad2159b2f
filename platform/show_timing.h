// Where each presented frame and its music lie in time, for every channel: the capture tool's
// recording, a seek's music, the frames a moment names.
//
// The player starts before the show's first frame: the first frame reaches the screen at the end
// of the first vertical retrace after the music began, and frame k begins k refresh periods
// (800 x 449 dots of the 25.175 MHz clock) after it, as on the headless machine, whose virtual
// time is the reference. The music of frame k is what the player plays from then until the next
// refresh. Sample positions are rounded to the nearest sample; a tie cannot occur, since
// 359200 x 49716 / 25175000 has an odd denominator.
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

// The dot at which the show's first frame is presented, the music having started at dot 0: the
// show waits for a retrace to begin and then to end.
constexpr std::uint64_t first_frame_dot = retrace_end_dot;

// The player's sample at which presented frame k begins; frame k's music runs up to that of
// frame k + 1. The first frame's offset and each frame's own are rounded apart, as a recording
// made from the first frame on counts them.
constexpr std::uint64_t music_sample_of_frame(std::uint64_t k) {
    return music_sample_at_dot(first_frame_dot) + music_sample_at_dot(k * vga_dots_per_refresh);
}
