// The window's size and full screen, remembered between runs (window_state.cpp).
#pragma once

#include <SDL.h>

#include "platform/sdl/launch_options.h"

namespace sdl {

// The size to open the window with, given the desktop's usable area.
WindowSize initial_window_size(int usable_width, int usable_height);
// Just after the window is created, and just before it is destroyed. A window larger than the
// desktop's usable area is made the largest of its shape that fits, centred there, and once it
// is shown (window_mapped) and the window manager's frame around it known, so that the frame
// fits too; standard error then says so.
void window_created(SDL_Window* window, const SDL_Rect& usable);
void window_mapped(SDL_Window* window);
void window_closing(SDL_Window* window);
void note_window_resized(SDL_Window* window);
bool window_full_screen();
// Full screen on or off; without a window manager the window is made screen-sized by hand.
void set_window_full_screen(SDL_Window* window, bool full);

}  // namespace sdl
