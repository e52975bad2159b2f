// How the desktop launcher runs the program, and what it says when the program ends.
#pragma once

namespace sdl {

struct DesktopConfig;

// The names the desktop knows the window by, its app id (the desktop entry's name) on Wayland
// and its class on X11, so that it takes the entry's name and icon (system_window.h's halves).
// In the environment, where SDL 2.26 reads them: once, in main, before any thread starts.
void set_window_app_id();

// Runs `program` on a thread of its own, so that nothing the window does (a slow present, a
// window manager, a monitor slower than 70 Hz) can slow the show's retrace clock. The calling
// thread, which must be the process's main thread, makes every SDL call: it opens and closes
// the window and the audio output, handles the events and presents the newest frame. Returns
// the program's exit status, or 1 when the window could not show the picture. Everything the
// desktop does follows `config` (desktop_config.h).
int run_desktop(const DesktopConfig& config, int (*program)());

// When the program ended at once for want of a sound output, says so in a message box too,
// for a program started from the desktop's menu; returns once the box is closed.
void show_why_it_ended();

}  // namespace sdl
