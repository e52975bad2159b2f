// The last word on ending.
//
// Once the program has been asked to end (a break signal, or the show over), nothing it waits
// for may keep it alive: SDL waits for the X server without a time limit (a server that has
// stopped, a window manager that has hung), and closing an audio output waits for a driver
// that may never come back. Should the process still run a moment later, it puts out what it
// has printed and ends with the status of a break, or of the failure noted before (the window
// lost, say), leaving the window and the audio output to the system, which takes them away
// with the process.
#include "platform/sdl/end_watchdog.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "base/program_info.h"

namespace sdl {
namespace {

// A healthy end takes a tenth of this even on a loaded machine.
constexpr long grace_ms = 750;

#ifdef _WIN32
HANDLE timer = nullptr;  // a timer of the system's thread pool, made when it is armed
#else
timer_t timer;
#endif
bool timer_made = false;  // set before any break signal handler exists
std::atomic<bool> armed{false};
char message[160];  // written before the timer can fire
int message_bytes = 0;
std::atomic<int> exit_status{0};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// Puts out what was printed and `line`, then ends the process without its exit handlers. A
// stream that another thread holds (stuck in a write) is left.
[[noreturn]] void print_and_end(const char* line, int bytes, int status) {
#ifdef _WIN32
    // Windows's C library has no way to try a stream's lock: the streams are flushed as they are.
    std::fflush(stdout);
    std::fflush(stderr);
    _write(2, line, static_cast<unsigned>(bytes));
#else
    for (std::FILE* stream : {stdout, stderr}) {
        if (ftrylockfile(stream) == 0) {
            fflush_unlocked(stream);
            funlockfile(stream);
        }
    }
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, bytes);
#endif
    _exit(status);
}

// Runs on a thread of its own.
#ifdef _WIN32
void CALLBACK end_now(void*, BOOLEAN) {
#else
void end_now(sigval) {
#endif
    print_and_end(message, message_bytes, exit_status.load());
}

}  // namespace

void end_at_once(const char* reason, int status) {
    char line[200];
    const int bytes = std::snprintf(line, sizeof line, "%s: %s\n", program_name, reason);
    print_and_end(line, std::min(bytes, static_cast<int>(sizeof line) - 1), status);
}

void note_exit_status(int status) {
    exit_status.store(status);
}

void prepare_end_watchdog() {
    message_bytes = std::snprintf(
        message, sizeof message,
        "%s: the display or the audio output stopped answering; ending without them\n",
        program_name);
#ifdef _WIN32
    timer_made = true;
#else
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD;
    event.sigev_notify_function = end_now;
    timer_made = timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
#endif
}

void arm_end_watchdog() {
    if (!timer_made || armed.exchange(true)) return;
#ifdef _WIN32
    CreateTimerQueueTimer(&timer, nullptr, end_now, nullptr, grace_ms, 0, WT_EXECUTEONLYONCE);
#else
    itimerspec when{};
    when.it_value.tv_sec = grace_ms / 1000;
    when.it_value.tv_nsec = grace_ms % 1000 * 1'000'000;
    timer_settime(timer, 0, &when, nullptr);
#endif
}

void disarm_end_watchdog() {
    if (!timer_made) return;
#ifdef _WIN32
    // A callback already running ends the process anyway.
    if (timer) DeleteTimerQueueTimer(nullptr, timer, nullptr);
    timer = nullptr;
#else
    const itimerspec never{};
    timer_settime(timer, 0, &never, nullptr);
#endif
}

}  // namespace sdl
