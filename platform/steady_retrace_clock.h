// The monitor's timing on a backend that keeps real time: VGA dots counted from one moment of a
// steady clock, so that however the sleeps fall, a frame every 449 x 800 dots never drifts from
// 70.086 Hz; and the read of input status 1 that sleeps until its answer instead of spinning.
// The desktop counts on std::chrono::steady_clock, the page on its high-resolution clock.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/pc.h"
#include "platform/retrace_clock.h"

// Clock: a std::chrono clock (now(), time_point).
template <typename Clock>
class SteadyRetraceClock {
  public:
    // Retraces are counted from now on: the mode switch starts the monitor's timing afresh.
    void restart() {
        started_ = true;
        origin_ = Clock::now();
        reader_.reset();
    }

    // The value of input status 1 read now. A read that would only spin first waits, through
    // `sleep_until(time_point)`, for the moment at which it is answered.
    template <typename SleepUntil>
    std::uint8_t read_input_status(SleepUntil&& sleep_until) {
        if (!started_) restart();
        const std::uint64_t now_dot = dot_at(Clock::now());
        const std::uint64_t answer_dot = reader_.answer_dot(now_dot);
        if (answer_dot > now_dot) sleep_until(moment_of(answer_dot));
        return retrace_active(answer_dot) ? input_status_vertical_retrace : 0;
    }

  private:
    std::uint64_t dot_at(typename Clock::time_point moment) const {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(moment - origin_);
        return ns.count() > 0 ? dot_at_ns(static_cast<std::uint64_t>(ns.count())) : 0;
    }
    // The first moment at which `dot` has begun.
    typename Clock::time_point moment_of(std::uint64_t dot) const {
        const std::chrono::nanoseconds ns(dot_begin_ns(dot));
        return origin_ + std::chrono::duration_cast<typename Clock::duration>(ns);
    }

    bool started_ = false;
    typename Clock::time_point origin_{};
    RetraceReader reader_;
};
