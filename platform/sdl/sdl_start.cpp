#include "platform/sdl/sdl_start.h"

#include <SDL.h>

#include "platform/sdl/bios_keyboard.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/music_player.h"
#include "platform/sdl/system_console.h"
#include "platform/sdl/system_window.h"
#include "platform/sdl/window.h"

namespace sdl {
namespace {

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

// A watch added and taken away again leaves the entry as SDL makes it for a watch of its own:
// no value, the lowest priority, so the hint reads as if the entry were not there.
void make_hint_entries() {
    for (const char* name : hints_sdl_adds_later) {
        SDL_AddHintCallback(name, ignore_hint, nullptr);
        SDL_DelHintCallback(name, ignore_hint, nullptr);
    }
}

// SDL's own messages (its disk audio driver's notice, say) go out as SDL would print them, but
// through the queue that never holds up the thread that logs.
void log_through_the_queue(void*, int, SDL_LogPriority priority, const char* message) {
    constexpr const char* priority_names[] = {"",     "VERBOSE", "DEBUG",   "INFO",
                                              "WARN", "ERROR",   "CRITICAL"};
    const bool named = priority > 0 && priority < SDL_NUM_LOG_PRIORITIES;
    say_with_prefix(named ? priority_names[priority] : "LOG", "%s", message);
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
        set_window_system_hints();
        make_hint_entries();
        SDL_LogSetOutputFunction(log_through_the_queue, nullptr);
    }
    static bool signals_handled = false;
    if (signals_handled) return;
    signals_handled = true;
    handle_break_signals(note_break_signal);
}

void quit_sdl_when_idle() {
    if (!audio_open() && !display_open()) SDL_Quit();
}

}  // namespace sdl
