// The window of mode 13h (window.cpp). All on the main thread, but for publish_frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/picture/frame_mailbox.h"
#include "platform/sdl/display_settings.h"

namespace sdl {

// Opens the window for mode 13h (once), closes it for text mode. False, with a message on
// standard error, when mode 13h cannot be shown.
bool set_window_for_mode(std::uint8_t mode);
bool display_open();
void handle_window_event(const SDL_WindowEvent& event);
// The full-screen key: the open window goes full screen, or back into its window.
void toggle_full_screen();
// The open window's title (the program's name, and what the window is doing).
void set_window_title(const std::string& title);
// The scan lines' key: vga scaling, or from it sharp. Returns the scaling now shown.
Scaling toggle_scan_lines();
// The scaling the window shows (or will show).
Scaling current_scaling();
// The scaling the window is to remember: the one its key chose, else the configuration's
// (DesktopConfig::scaling_to_remember).
std::optional<Scaling> scaling_to_remember();
// With vga scaling in a window whose picture has too few rows for the scan lines, what it
// shows and what it would need ("sharp: scan lines from 1000 rows: full screen shows them");
// empty otherwise.
std::string scan_lines_unseen();
// Shows the newest frame the show has published, if it is not on the screen yet.
void present_newest_frame();
// The frame the window shows now, or nullptr before the first.
const PublishedFrame* frame_on_screen();
// The window could not show the picture (no surface to draw into): the show was ended.
bool display_failed();

// The show's thread: the complete frame and its DAC for the window to take. False when a frame
// held for a test stays on the screen instead.
bool publish_frame(const std::uint8_t* pixels, const DacPalette& palette);
// The show's thread, at a seek: the next frame published is the show's frame `index` (counted
// from its first, 0), and the numbers go on from there.
void number_next_frame(std::uint64_t index);

}  // namespace sdl
