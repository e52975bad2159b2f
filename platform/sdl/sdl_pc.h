// The pieces of the desktop PC that talk to each other behind platform/pc.h.
//
// Everything here runs on the program's one thread, except the audio callback, which owns the
// music player (see music_player.cpp). SDL is started lazily by the first subsystem that needs
// it and shut down when the last one closes, so no window exists outside mode 13h and nothing
// is left running after the music stops.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/keyboard_buffer.h"
#include "platform/vga_dac.h"

namespace sdl_pc {

// Sets what SDL must know before any subsystem starts, and installs the break signal handlers.
void prepare_sdl();
// SDL_Quit once neither the audio output nor the window is open.
void quit_sdl_when_idle();

KeyboardBuffer& keyboard();
// Window close, Ctrl-C, Ctrl-Break or a signal: every show loop sees Escape from now on.
void request_break();
// Drains SDL's event queue into the keyboard buffer, the window and the audio output.
void pump_events();

// The DAC as the show's port writes left it.
const DacPalette& dac_palette();
// Retraces are counted from now on: the mode switch starts the monitor's timing afresh.
void restart_retrace_clock();

// --- display.cpp ---
bool display_open();
void handle_window_event(const SDL_WindowEvent& event);
void toggle_full_screen();

// --- key_strokes.cpp ---
// The stroke that a key event gives the BIOS buffer, by the key's place on the keyboard
// (platform/pc_keys.h); none for keys that type a character, which come from text input.
std::optional<KeyStroke> stroke_for_key(SDL_Scancode key);
// Ctrl-C and Ctrl-Break.
bool is_break_key(SDL_Keycode key, std::uint16_t modifiers);
bool is_full_screen_toggle(SDL_Keycode key, std::uint16_t modifiers);

// --- music_player.cpp ---
bool audio_open();
void handle_audio_device_event(const SDL_AudioDeviceEvent& event);

}  // namespace sdl_pc
