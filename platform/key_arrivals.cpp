#include "platform/key_arrivals.h"

#include "platform/keyboard_buffer.h"
#include "platform/retrace_clock.h"

namespace {

// The number of frames begun by `ms` milliseconds after the first arrival.
std::uint64_t frames_by(std::uint64_t ms) {
    return ms * vga_dot_clock_hz / (1000 * vga_dots_per_refresh);
}

}  // namespace

bool KeyArrivals::admit(std::uint32_t arrival_ms) {
    if (started_) {
        const std::uint32_t step_ms = arrival_ms - previous_ms_;
        if (step_ms < 0x8000'0000u) {  // otherwise the clock went back: the same moment
            const std::uint64_t read = frames_by(elapsed_ms_ + step_ms) - frames_by(elapsed_ms_);
            waiting_ = read >= static_cast<std::uint64_t>(waiting_)
                           ? 0
                           : waiting_ - static_cast<int>(read);
            elapsed_ms_ += step_ms;
            previous_ms_ = arrival_ms;
        }
    } else {
        started_ = true;
        previous_ms_ = arrival_ms;
    }
    if (waiting_ >= KeyboardBuffer::capacity) return false;
    ++waiting_;
    return true;
}
