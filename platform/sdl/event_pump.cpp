/*
 * Takes SDL's queued events in order and hands each kind to the keyboard buffer, the launcher's
 * commands, the window, the pointer or the audio output. A key press is tried as a launcher
 * command first and as a key stroke second, while typed characters come in as text events of their
 * own. Both kinds of stroke share one remembered press time, which a system event ahead of them in
 * the queue refreshes.
 */
#include "platform/sdl/event_pump.h"

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/pc_keys.h"
#include "platform/sdl/bios_keyboard.h"
#include "platform/sdl/desktop_keys.h"
#include "platform/sdl/key_strokes.h"
#include "platform/sdl/music_player.h"
#include "platform/sdl/resting_pointer.h"
#include "platform/sdl/system_window.h"
#include "platform/sdl/window.h"

namespace sdl {
namespace {

// The moment of the key press behind the key and text events that follow: the X server's
// time, where SDL passes the raw event on; SDL's own time of taking the event in otherwise.
std::optional<std::uint32_t> x_key_press_ms;

// A key that names a launcher command does not reach the keyboard buffer, even when its
// auto-repeat is ignored here. A break is requested on repeats too, and strokes are pushed for
// every repeat.
void handle_key_down(const SDL_KeyboardEvent& event) {
    if (const auto command = launcher_command_for_key(event.keysym)) {
        if (*command == LauncherCommand::break_show) {
            request_break();
        } else if (!event.repeat || launcher_command_repeats(*command)) {
            run_desktop_command(*command);
        }
    } else if (const auto stroke = stroke_for_key(event.keysym.scancode)) {
        push_key_stroke(*stroke, x_key_press_ms.value_or(event.timestamp));
    }
}

// One event can carry several characters; each byte that has a stroke is pushed with the same
// time, and the others are dropped.
void handle_text_input(const SDL_TextInputEvent& event) {
    for (const char* c = event.text; *c != '\0'; ++c) {
        if (const auto stroke = stroke_for_typed_character(*c)) {
            push_key_stroke(*stroke, x_key_press_ms.value_or(event.timestamp));
        }
    }
}

}  // namespace

void pump_events() {
    take_break_signal();
    // The break signal is taken before this test, so it is still noticed when SDL's event
    // subsystem is not running.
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
                // A message without a press time leaves the previous one in place.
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
    // Comes after the loop, so that motion noted in this pass already counts.
    hide_resting_pointer();
}

}  // namespace sdl
