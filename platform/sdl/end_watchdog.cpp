// The last word on ending.
//
// Once the program has been asked to end (a break signal, or the show over), nothing it waits
// for may keep it alive: SDL waits for the X server without a time limit (a server that has
// stopped, a window manager that has hung), closing an audio output waits for a driver that
// may never come back, and a write to standard error waits for a reader that may never read.
// Should the process still run a moment later, it puts out what it has printed (as far as the
// streams take it at once) and ends with the status of a break, or of the failure noted before
// (the window lost, say), leaving the window and the audio output to the system, which takes
// them away with the process.
//
// The watch runs on a thread of its own that a break signal's handler wakes through a
// semaphore (on Windows an event), the one thing such a handler may safely do.
#include "platform/sdl/end_watchdog.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <csignal>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/sdl/messages.h"

namespace sdl {
namespace {

using Clock = std::chrono::steady_clock;

// A healthy end takes a tenth of this even on a loaded machine.
constexpr auto end_grace = std::chrono::milliseconds(750);
constexpr auto end_grace_opening_display = std::chrono::milliseconds(2500);
// How long the last lines may take to go out, within the second a break may take.
constexpr auto last_lines_limit = std::chrono::milliseconds(200);

// What the other threads and the signal handlers tell the watch; each change wakes it.
std::atomic<bool> end_asked{false};
std::atomic<bool> run_over{false};
std::atomic<bool> late_break{false};     // asked to end once the run was over
std::atomic<Clock::rep> display_due{0};  // 0: no display is being waited for
std::atomic<Clock::rep> display_limit{0};
std::atomic<bool> resumed{false};  // the process was stopped and goes on (SIGCONT)
std::atomic<int> failure_status{0};
std::atomic<bool> show_ran{false};
bool watching = false;  // set before any break signal handler exists
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

int status_to_end_with() {
    const int failure = failure_status.load();
    if (failure != 0) return failure;
    return show_ran ? 0 : 1;
}

#ifdef _WIN32
HANDLE wake_event = nullptr;

bool make_wake() {
    wake_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return wake_event != nullptr;
}
void wake_watch() {
    SetEvent(wake_event);
}
void wait_for_wake(std::optional<Clock::time_point> until) {
    DWORD ms = INFINITE;
    if (until) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
        ms = static_cast<DWORD>(std::max<long long>(0, left.count()));
    }
    WaitForSingleObject(wake_event, ms);
}
#else
sem_t wake;

bool make_wake() {
    return sem_init(&wake, 0, 0) == 0;
}
void wake_watch() {
    sem_post(&wake);
}
// The steady clock is CLOCK_MONOTONIC's time.
void wait_for_wake(std::optional<Clock::time_point> until) {
    if (!until) {
        sem_wait(&wake);
        return;
    }
    const auto since_start = until->time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_start);
    const timespec at{static_cast<time_t>(seconds.count()),
                      static_cast<long>((since_start - seconds) / std::chrono::nanoseconds(1))};
    sem_clockwait(&wake, CLOCK_MONOTONIC, &at);
}
#endif

std::optional<Clock::time_point> when_display_due() {
    const Clock::rep due = display_due.load();
    if (due == 0) return std::nullopt;
    return Clock::time_point(Clock::duration(due));
}

std::optional<Clock::time_point> earliest(std::optional<Clock::time_point> a,
                                          std::optional<Clock::time_point> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// Time spent stopped (SIGSTOP, Ctrl+Z) is no fault of the display's: when the process goes on,
// every running deadline starts again. (A processor-time clock would not do: it stands still
// while the program rightly waits for the display too.)
void restart_deadlines(std::optional<Clock::time_point>& end_due, Clock::duration end_limit) {
    const Clock::time_point now = Clock::now();
    if (end_due) end_due = now + end_limit;
    Clock::rep due = display_due.load();
    const Clock::rep restarted =
        (now + Clock::duration(display_limit.load())).time_since_epoch().count();
    // Unless the display answered meanwhile.
    if (due != 0) display_due.compare_exchange_strong(due, restarted);
}

void watch() {
    std::optional<Clock::time_point> end_due;
    Clock::duration end_limit{};
    while (true) {
        if (resumed.exchange(false)) restart_deadlines(end_due, end_limit);
        const Clock::time_point now = Clock::now();
        if (late_break) end_now(status_to_end_with());
        // An end asked while the display is still being opened has a longer grace: a loaded
        // machine can take longer than the usual one to open a display, and the end that
        // follows would be taken for a stall.
        const auto display = when_display_due();
        if (run_over) {
            end_due.reset();
        } else if (end_asked && !end_due) {
            end_limit = display ? end_grace_opening_display : end_grace;
            end_due = now + end_limit;
        }
        // Stopped after `now` was read, the process has gone on by now, and its continue
        // signal has been taken (on this thread alone, before any of its code ran again).
        const bool passed = (end_due && now >= *end_due) || (display && now >= *display);
        if (passed && resumed) continue;
        if (end_due && now >= *end_due) {
            end_at_once("the display or the audio output stopped answering; ending without them",
                        status_to_end_with());
        }
        if (display && now >= *display) {
            end_at_once("the display does not answer; ending without it", 1);
        }
        wait_for_wake(earliest(end_due, display));
    }
}

#ifndef _WIN32
void note_continued(int) {
    resumed.store(true);
    wake_watch();
}

// The watch's own thread takes the continue signal, so that the signal's handler has run
// before the watch looks at the clock again.
void watch_with_continue_signal() {
    sigset_t continued;
    sigemptyset(&continued);
    sigaddset(&continued, SIGCONT);
    pthread_sigmask(SIG_UNBLOCK, &continued, nullptr);
    watch();
}
#endif

}  // namespace

void end_now(int status) {
    messages_out_within(last_lines_limit);
    _exit(status);
}

void end_at_once(const char* reason, int status) {
    say("%s", reason);
    end_now(status);
}

void note_exit_status(int status) {
    failure_status.store(status);
}

void note_show_running() {
    show_ran.store(true);
}

#ifdef _WIN32
void hold_continue_signal() {}

void prepare_end_watchdog() {
    if (watching || !make_wake()) return;
    try {
        std::thread(watch).detach();
        watching = true;
    } catch (const std::system_error&) {  // no thread to be had: no watch either
    }
}
#else
void hold_continue_signal() {
    sigset_t continued;
    sigemptyset(&continued);
    sigaddset(&continued, SIGCONT);
    pthread_sigmask(SIG_BLOCK, &continued, nullptr);
}

void prepare_end_watchdog() {
    if (watching || !make_wake()) return;
    struct sigaction action {};
    action.sa_handler = note_continued;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
    try {
        std::thread(watch_with_continue_signal).detach();
        watching = true;
    } catch (const std::system_error&) {  // no thread to be had: no watch either
    }
}
#endif

void arm_end_watchdog() {
    if (!watching) return;
    if (run_over) {
        late_break.store(true);
    } else {
        end_asked.store(true);
    }
    wake_watch();
}

void disarm_end_watchdog() {
    if (!watching) return;
    run_over.store(true);
    wake_watch();
}

void await_display(std::chrono::milliseconds limit) {
    if (!watching) return;
    display_limit.store(std::chrono::duration_cast<Clock::duration>(limit).count());
    display_due.store((Clock::now() + limit).time_since_epoch().count());
    wake_watch();
}

void display_answered() {
    if (!watching) return;
    display_due.store(0);
    wake_watch();
}

}  // namespace sdl
