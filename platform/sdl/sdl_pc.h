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
#include <string>

#include "platform/keyboard_buffer.h"
#include "platform/sdl/launch_options.h"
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
// Waits up to `timeout_ms` for one event and handles it as pump_events would; false when none came.
bool wait_for_event(int timeout_ms);
void handle_event(const SDL_Event& event);

// The DAC as the show's port writes left it.
const DacPalette& dac_palette();
// Retraces are counted from now on: the mode switch starts the monitor's timing afresh.
void restart_retrace_clock();

// What the command line asked of the desktop; set once, before the program's life begins.
void set_launch_options(const LaunchOptions& options);
const LaunchOptions& launch_options();

// --- display.cpp ---
bool display_open();
void handle_window_event(const SDL_WindowEvent& event);
// Shows the last presented frame again (a window exposed while the show is paused).
void present_again();
void toggle_full_screen();

// --- window_state.cpp: the window's size and full screen, remembered between runs ---
// The size to open the window with, given the desktop's usable area.
WindowSize initial_window_size(int usable_width, int usable_height);
// Just after the window is created, and just before it is destroyed.
void window_created(SDL_Window* window);
void window_closing(SDL_Window* window);
void note_window_resized(SDL_Window* window);
void toggle_full_screen(SDL_Window* window);

// --- desktop_keys.cpp: the keys a desktop program has beyond the PC's ---
enum class DesktopCommand { full_screen, screenshot, pause, volume_up, volume_down, mute };
void run_desktop_command(DesktopCommand command);
// After each presented frame: counts it, saves it when a screenshot is due, and holds the show
// there while it is paused.
void frame_presented(const std::uint8_t* frame, const DacPalette& dac);
// Mouse motion shows the pointer; it hides again once the mouse rests.
void note_pointer_moved();
void hide_resting_pointer();

// --- key_strokes.cpp ---
// The stroke that a non-text key gives the BIOS buffer (Escape, Enter, Backspace, Tab and the
// extended keys); characters come from text input instead.
std::optional<KeyStroke> stroke_for_key(SDL_Keycode key);
// The stroke for one typed character; none outside printable ASCII.
std::optional<KeyStroke> stroke_for_character(char character);
// Ctrl-C and Ctrl-Break.
bool is_break_key(SDL_Keycode key, std::uint16_t modifiers);
// The desktop's own keys (full screen, screenshot, pause, volume); none reaches the show.
std::optional<DesktopCommand> desktop_command_for_key(SDL_Keycode key, std::uint16_t modifiers);

// --- music_player.cpp ---
bool audio_open();
void handle_audio_device_event(const SDL_AudioDeviceEvent& event);
// A paused player renders silence and its song stands still until it is resumed.
void pause_music(bool paused);
// The music's level in tenths, 0 to 10 (never above the chip's own level); mute keeps it.
int change_music_volume(int tenths_step);
bool toggle_music_mute();
// Why detection found no card, for a message box; empty when it found one.
const std::string& audio_failure();

// --- message_box.cpp ---
// When the program ended at once for want of a sound output, says so in a message box too,
// and returns once it is closed.
void show_why_it_ended();

}  // namespace sdl_pc
