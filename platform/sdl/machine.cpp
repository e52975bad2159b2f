// The desktop PC: the VGA ports, the retrace clock, the keyboard, the heap, and the events and
// signals that end the program the way Escape does.
#include "platform/sdl/machine.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/key_arrivals.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "platform/sdl/desktop_keys.h"
#include "platform/sdl/end_watchdog.h"
#include "platform/sdl/key_strokes.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/music_player.h"
#include "platform/sdl/window.h"
#include "platform/sdl/x11_window.h"
#include "platform/steady_retrace_clock.h"

std::uint8_t video_memory[video_memory_bytes];

namespace sdl {
namespace {

using Clock = std::chrono::steady_clock;

VgaDac dac;
std::mutex key_buffer_mutex;  // the main thread pushes, the show's thread reads
KeyboardBuffer key_buffer;
// Strokes the PC's buffer had room for when they came, waiting for the show to catch up with
// a backlog of events (see platform/key_arrivals.h). Under the mutex too.
std::deque<KeyStroke> late_strokes;
constexpr std::size_t late_strokes_kept = 256;
KeyArrivals key_arrivals;  // the main thread's
// The moment of the key press behind the key and text events that follow: the X server's
// time, where SDL passes the raw event on; SDL's own time of taking the event in otherwise.
std::optional<std::uint32_t> x_key_press_ms;
// Set by the signal handler on whichever thread the signal lands; lock-free, so safe there.
std::atomic<bool> break_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

SteadyRetraceClock<Clock> retrace_clock;  // the show's thread's

void note_break_signal(int) {
    break_signalled.store(true);
    arm_end_watchdog();
}

#ifdef _WIN32
// Ctrl+C, Ctrl+Break and the closing of the console window come on a thread of their own. A
// closed console ends the process as soon as this returns, so then it waits for the program to
// end itself (the watchdog sees that it does).
BOOL WINAPI note_console_break(DWORD event) {
    note_break_signal(0);
    if (event == CTRL_CLOSE_EVENT) Sleep(INFINITE);
    return TRUE;
}
#endif

void handle_key_down(const SDL_KeyboardEvent& event) {
    const SDL_Keycode key = event.keysym.sym;
    const std::uint16_t modifiers = event.keysym.mod;
    if (is_break_key(key, modifiers)) {
        request_break();
    } else if (const auto command = desktop_command_for_key(key, modifiers)) {
        // A held key repeats only the volume steps.
        const bool repeats =
            *command == DesktopCommand::volume_up || *command == DesktopCommand::volume_down;
        if (!event.repeat || repeats) run_desktop_command(*command);
    } else if (const auto stroke = stroke_for_key(event.keysym.scancode)) {
        push_key_stroke(*stroke, x_key_press_ms.value_or(event.timestamp));
    }
}

void handle_text_input(const SDL_TextInputEvent& event) {
    for (const char* c = event.text; *c != '\0'; ++c) {
        if (const auto stroke = stroke_for_typed_character(*c)) {
            push_key_stroke(*stroke, x_key_press_ms.value_or(event.timestamp));
        }
    }
}

// The entries that SDL 2.26 adds to its hint list by itself while its audio runs: the watches
// of the mouse and of the input method as its video starts (and Wayland's, some per window),
// and the software renderer's vsync setting. The hotplug watchers of its PulseAudio and ALSA
// drivers read the list as they start, and nothing tells when they have; made beforehand,
// these entries only have their value, priority and watches changed later, which such a
// reader never touches (it reads each entry's name and link).
constexpr const char* hints_sdl_adds_later[] = {
    SDL_HINT_MOUSE_DOUBLE_CLICK_TIME,
    SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS,
    SDL_HINT_MOUSE_NORMAL_SPEED_SCALE,
    SDL_HINT_MOUSE_RELATIVE_SPEED_SCALE,
    SDL_HINT_MOUSE_RELATIVE_SYSTEM_SCALE,
    SDL_HINT_TOUCH_MOUSE_EVENTS,
    SDL_HINT_MOUSE_TOUCH_EVENTS,
    SDL_HINT_MOUSE_AUTO_CAPTURE,
    SDL_HINT_MOUSE_RELATIVE_WARP_MOTION,
    SDL_HINT_IME_INTERNAL_EDITING,
    SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP,
    SDL_HINT_QTWAYLAND_CONTENT_ORIENTATION,
    SDL_HINT_QTWAYLAND_WINDOW_FLAGS,
    SDL_HINT_VIDEO_EGL_ALLOW_TRANSPARENCY,
    SDL_HINT_RENDER_VSYNC,
};

void ignore_hint(void*, const char*, const char*, const char*) {}

// SDL's own messages (its disk audio driver's notice, say) go out as SDL would print them, but
// through the queue that never holds up the thread that logs.
void log_through_the_queue(void*, int, SDL_LogPriority priority, const char* message) {
    constexpr const char* priority_names[] = {"",     "VERBOSE", "DEBUG",   "INFO",
                                              "WARN", "ERROR",   "CRITICAL"};
    const bool named = priority > 0 && priority < SDL_NUM_LOG_PRIORITIES;
    say_with_prefix(named ? priority_names[priority] : "LOG", "%s", message);
}

// A watch added and taken away again leaves the entry as SDL makes it for a watch of its own:
// no value, the lowest priority, so the hint reads as if the entry were not there.
void make_hint_entries() {
    for (const char* name : hints_sdl_adds_later) {
        SDL_AddHintCallback(name, ignore_hint, nullptr);
        SDL_DelHintCallback(name, ignore_hint, nullptr);
    }
}

// Under the mutex: what waits behind the buffer moves up as the show makes room.
void move_late_strokes_up() {
    while (!late_strokes.empty() && key_buffer.push(late_strokes.front())) late_strokes.pop_front();
}

}  // namespace

void prepare_sdl() {
    // SDL's hint list has no lock, and the threads SDL starts (the audio output's, a driver's
    // hotplug watcher) read it as they start. Every hint is therefore set here, and the entries
    // SDL would add later are made, while no subsystem runs and so no such thread exists;
    // SDL_Quit empties the list, so this is done again whenever SDL starts afresh.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        // SDL would turn SIGINT and SIGTERM into a quit event only while its video runs; the
        // break signals are handled here instead, the same way in every phase of the program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The window surface must be a plain memory buffer, not one more GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef _WIN32
        // The window's icon is the program's own (its first icon resource), in the title bar
        // and on the taskbar.
        SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON, "1");
        SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON_SMALL, "1");
#endif
        make_hint_entries();
        SDL_LogSetOutputFunction(log_through_the_queue, nullptr);
    }
    static bool signals_handled = false;
    if (signals_handled) return;
    signals_handled = true;
#ifdef _WIN32
    SetConsoleCtrlHandler(note_console_break, TRUE);
    std::signal(SIGTERM, note_break_signal);
#else
    struct sigaction action {};
    action.sa_handler = note_break_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal_number, &action, nullptr);
#endif
}

void quit_sdl_when_idle() {
    if (!audio_open() && !display_open()) SDL_Quit();
}

const DacPalette& dac_palette() {
    return dac.entries;
}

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

void pump_events() {
    if (break_signalled) request_break();
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                request_break();
                break;
            case SDL_WINDOWEVENT:
                handle_window_event(event.window);
                break;
            case SDL_KEYDOWN:
                handle_key_down(event.key);
                break;
            case SDL_TEXTINPUT:
                handle_text_input(event.text);
                break;
            case SDL_SYSWMEVENT:
                if (const auto ms = x_key_press_time(event.syswm.msg)) x_key_press_ms = ms;
                break;
            case SDL_MOUSEMOTION:
                note_pointer_moved();
                break;
            case SDL_AUDIODEVICEREMOVED:
                handle_audio_device_event(event.adevice);
                break;
            default:
                break;
        }
    }
    hide_resting_pointer();
}

void restart_retrace_clock() {
    retrace_clock.restart();
}

}  // namespace sdl

using namespace sdl;

void port_write(std::uint16_t port, std::uint8_t value) {
    dac.write_port(port, value);
}

std::uint8_t port_read(std::uint16_t port) {
    if (port != port_input_status_1) return 0xFF;
    return retrace_clock.read_input_status(
        [](const auto moment) { std::this_thread::sleep_until(moment); });
}

bool console_key_available() {
    if (show_has_own_thread()) {
        if (break_signalled) request_break();
    } else {
        pump_events();
    }
    const std::lock_guard lock(key_buffer_mutex);
    move_late_strokes_up();
    return key_buffer.available();
}

std::uint8_t console_read_key() {
    const std::lock_guard lock(key_buffer_mutex);
    return key_buffer.read();
}

void* dos_alloc(std::size_t bytes) {
    return std::malloc(bytes);
}
void dos_free(void* block) {
    std::free(block);
}
