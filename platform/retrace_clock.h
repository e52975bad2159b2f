// The timing of VGA mode 13h, counted in dots of its 25.175 MHz pixel clock.
//
// One refresh is 449 lines of 800 dots (70.086 Hz). Dot 0 is the first dot of the visible
// picture; the vertical retrace (bit 3 of input status 1) is active on lines 412 and 413.
// Every backend counts time in dots from an origin: the headless one in virtual time, the SDL
// and web ones from a steady clock, so a long run never drifts.
#pragma once

#include <cstdint>

constexpr std::uint64_t vga_dot_clock_hz = 25'175'000;
constexpr std::uint64_t vga_dots_per_line = 800;
constexpr std::uint64_t vga_lines_per_refresh = 449;
constexpr std::uint64_t vga_dots_per_refresh = vga_dots_per_line * vga_lines_per_refresh;
constexpr std::uint64_t retrace_start_dot = 412 * vga_dots_per_line;  // within a refresh
constexpr std::uint64_t retrace_end_dot = 414 * vga_dots_per_line;

constexpr bool retrace_active(std::uint64_t dot) {
    const std::uint64_t in_refresh = dot % vga_dots_per_refresh;
    return in_refresh >= retrace_start_dot && in_refresh < retrace_end_dot;
}

// The first dot after `dot` at which the retrace bit changes.
constexpr std::uint64_t next_retrace_edge(std::uint64_t dot) {
    const std::uint64_t refresh_start = dot - dot % vga_dots_per_refresh;
    const std::uint64_t in_refresh = dot % vga_dots_per_refresh;
    if (in_refresh < retrace_start_dot) return refresh_start + retrace_start_dot;
    if (in_refresh < retrace_end_dot) return refresh_start + retrace_end_dot;
    return refresh_start + vga_dots_per_refresh + retrace_start_dot;
}

// Number of retraces that have ended at or before `dot`.
constexpr std::uint64_t retrace_ends_by(std::uint64_t dot) {
    return dot < retrace_end_dot ? 0 : (dot - retrace_end_dot) / vga_dots_per_refresh + 1;
}

// Dots and nanoseconds from a clock's origin, for a backend that keeps time as the desktop's
// steady clock does. Seconds and the rest are converted apart, so that even after years of
// running no product overflows 64 bits.

// The dot under way `ns` nanoseconds after the origin.
constexpr std::uint64_t dot_at_ns(std::uint64_t ns) {
    const std::uint64_t seconds = ns / 1'000'000'000;
    const std::uint64_t rest_ns = ns % 1'000'000'000;
    return seconds * vga_dot_clock_hz + rest_ns * vga_dot_clock_hz / 1'000'000'000;
}
// The first nanosecond after the origin at which `dot` has begun: dot_at_ns gives `dot` there
// and `dot` - 1 a nanosecond before.
constexpr std::uint64_t dot_begin_ns(std::uint64_t dot) {
    const std::uint64_t seconds = dot / vga_dot_clock_hz;
    const std::uint64_t rest = dot % vga_dot_clock_hz;
    return seconds * 1'000'000'000 +
           (rest * 1'000'000'000 + vga_dot_clock_hz - 1) / vga_dot_clock_hz;
}

// Decides when a read of input status 1 is answered. A program that polls the port reads it
// again and again until the bit changes; instead of letting it spin, the second read of the
// same state within one interval is answered at the next edge, and the backend sleeps (or
// moves virtual time) until then. The answers are exactly those of a spinning poll.
class RetraceReader {
  public:
    // Returns the dot at which the read made at `now_dot` is answered (now_dot or later).
    std::uint64_t answer_dot(std::uint64_t now_dot) {
        std::uint64_t dot = now_dot;
        if (has_previous_ && dot < previous_next_edge_) dot = previous_next_edge_;
        has_previous_ = true;
        previous_next_edge_ = next_retrace_edge(dot);
        return dot;
    }
    void reset() { has_previous_ = false; }

  private:
    bool has_previous_ = false;
    std::uint64_t previous_next_edge_ = 0;
};
