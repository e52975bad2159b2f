// The pieces of the desktop PC that talk to each other behind platform/pc.h.
//
// Three threads: the show's (the program itself, see main_thread.cpp), the main thread, which
// makes every SDL call, and SDL's audio thread, whose callback owns the music player (see
// music_player.cpp). SDL is started lazily by the first subsystem that needs it and shut down
// when the last one closes, so no window exists outside mode 13h and nothing is left running
// after the music stops.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/keyboard_buffer.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/launch_options.h"
#include "platform/vga_dac.h"

struct PublishedFrame;

namespace sdl_pc {

// Sets what SDL must know before any subsystem starts, and installs the break signal handlers.
void prepare_sdl();
// SDL_Quit once neither the audio output nor the window is open.
void quit_sdl_when_idle();

// --- main_thread.cpp ---
// Runs `work` on the main thread and returns when it is done; at once when called there, or
// when the program runs on the main thread itself (no run_desktop).
void run_on_main_thread(const std::function<void()>& work);
// Something for the main thread to look at: a frame was published.
void wake_main_thread();
bool show_has_own_thread();

// What the command line asked of the desktop (see set_launch_options).
const LaunchOptions& launch_options();

// --- machine.cpp ---
// The BIOS buffer, shared by the main thread's key events and the show's reads. A stroke goes
// in as the BIOS would have taken it at `arrival_ms`, the key press's moment (on the X server's
// clock or SDL's, never both).
void push_key_stroke(KeyStroke stroke, std::uint32_t arrival_ms);
bool key_stroke_waiting();
// Window close, Ctrl-C, Ctrl-Break or a signal: every show loop sees Escape from now on.
void request_break();
// Drains SDL's event queue into the keyboard buffer, the window and the audio output.
void pump_events();

// The DAC as the show's port writes left it (the show's thread).
const DacPalette& dac_palette();
// Retraces are counted from now on: the mode switch starts the monitor's timing afresh.
void restart_retrace_clock();

// --- display.cpp (main thread) ---
bool display_open();
void handle_window_event(const SDL_WindowEvent& event);
void toggle_full_screen();
// Shows the newest frame the show has published, if it is not on the screen yet.
void present_newest_frame();
// The frame the window shows now, or nullptr before the first.
const PublishedFrame* frame_on_screen();
// The window could not show the picture (no surface to draw into): the show was ended.
bool display_failed();

// --- key_strokes.cpp ---
// The stroke that a key event gives the BIOS buffer, by the key's place on the keyboard
// (platform/pc_keys.h); none for keys that type a character, which come from text input.
std::optional<KeyStroke> stroke_for_key(SDL_Scancode key);
// Ctrl-C and Ctrl-Break.
bool is_break_key(SDL_Keycode key, std::uint16_t modifiers);
// The desktop's own keys (full screen, screenshot, pause, volume); none reaches the show.
enum class DesktopCommand { full_screen, screenshot, pause, volume_up, volume_down, mute };
std::optional<DesktopCommand> desktop_command_for_key(SDL_Keycode key, std::uint16_t modifiers);

// --- desktop_keys.cpp: what those keys do (main thread, but for the show's pause) ---
void run_desktop_command(DesktopCommand command);
// The show's thread, after each frame it published: while the show is paused, waits there
// until Pause comes again, or a key for the show or a break does.
void hold_show_while_paused();
// A key stroke or a break came: a paused show goes on to read it.
void wake_paused_show();
// Mouse motion shows the pointer; it hides again once the mouse rests.
void note_pointer_moved();
void hide_resting_pointer();

// --- window_state.cpp: the window's size and full screen, remembered between runs ---
// The size to open the window with, given the desktop's usable area.
WindowSize initial_window_size(int usable_width, int usable_height);
// Just after the window is created, and just before it is destroyed.
void window_created(SDL_Window* window);
void window_closing(SDL_Window* window);
void note_window_resized(SDL_Window* window);
void toggle_full_screen(SDL_Window* window);

// --- window_map.cpp ---
// Maps a window created hidden, without waiting for the map to be granted (SDL would wait).
void show_window_without_waiting(SDL_Window* window);
// The window is on the screen (SDL_WINDOWEVENT_SHOWN).
void window_shown(SDL_Window* window);
// A window manager runs on the window's X display (true off X11).
bool has_window_manager(SDL_Window* window);
// The X server's time of a raw key press event (SDL_SYSWMEVENT, enabled with the window).
std::optional<std::uint32_t> x_key_press_time(const SDL_SysWMmsg* message);

// --- end_watchdog.cpp ---
// Once armed, the process ends by itself a moment later unless it has ended or been disarmed:
// nothing the display or the audio output does can keep it running after it was asked to end.
// run_desktop prepares it (without, arming does nothing); arming is safe in a signal handler.
void prepare_end_watchdog();
void arm_end_watchdog();
void disarm_end_watchdog();
// The status the watchdog ends with (0 until a failure is noted).
void note_exit_status(int status);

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

}  // namespace sdl_pc
