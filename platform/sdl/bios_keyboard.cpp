#include "platform/sdl/bios_keyboard.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/key_arrivals.h"
#include "platform/pc.h"
#include "platform/sdl/end_watchdog.h"
#include "platform/sdl/event_pump.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/show_pause.h"

namespace sdl {
namespace {

std::mutex key_buffer_mutex;  // the main thread pushes, the show's thread reads
KeyboardBuffer key_buffer;
// Strokes the PC's buffer had room for when they came, waiting for the show to catch up with
// a backlog of events (see platform/key_arrivals.h). Under the mutex too.
std::deque<KeyStroke> late_strokes;
constexpr std::size_t late_strokes_kept = 256;
KeyArrivals key_arrivals;  // the main thread's
// Set by the signal handler on whichever thread the signal lands; lock-free, so safe there.
std::atomic<bool> break_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Under the mutex: what waits behind the buffer moves up as the show makes room.
void move_late_strokes_up() {
    while (!late_strokes.empty() && key_buffer.push(late_strokes.front())) late_strokes.pop_front();
}

}  // namespace

void push_key_stroke(KeyStroke stroke, std::uint32_t arrival_ms) {
    if (!key_arrivals.admit(arrival_ms)) return;  // the BIOS dropped it: 15 were waiting
    {
        const std::lock_guard lock(key_buffer_mutex);
        move_late_strokes_up();
        if ((!late_strokes.empty() || !key_buffer.push(stroke)) &&
            late_strokes.size() < late_strokes_kept) {
            late_strokes.push_back(stroke);
        }
    }
    wake_paused_show();
}

bool key_stroke_waiting() {
    const std::lock_guard lock(key_buffer_mutex);
    move_late_strokes_up();
    return key_buffer.available();
}

void request_break() {
    {
        const std::lock_guard lock(key_buffer_mutex);
        key_buffer.latch_escape();
    }
    wake_paused_show();
}

void note_break_signal() {
    break_signalled.store(true);
    arm_end_watchdog();
}

void take_break_signal() {
    if (break_signalled) request_break();
}

}  // namespace sdl

using namespace sdl;

bool console_key_available() {
    if (show_has_own_thread()) {
        take_break_signal();
    } else {
        pump_events();
    }
    return key_stroke_waiting();
}

std::uint8_t console_read_key() {
    const std::lock_guard lock(key_buffer_mutex);
    return key_buffer.read();
}
