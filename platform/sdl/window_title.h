// The window's title (window_title.cpp).
#pragma once

namespace sdl {

// Main thread: the window's title says "(paused at 1:23.457)" while the show stands in a pause,
// "(seeking to 1:23.457)" while a seek is under way, and
// what vga scaling needs where the window is too small for its scan lines.
void show_state_in_title();

}  // namespace sdl
