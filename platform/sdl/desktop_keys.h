// What the desktop's own keys do (desktop_keys.cpp): main thread, but for the show's pause.
#pragma once

#include "platform/sdl/key_strokes.h"

namespace sdl {

void run_desktop_command(DesktopCommand command);
// The show's thread, after each frame it published: while the show is paused, waits there
// until Pause comes again, or a key for the show or a break does.
void hold_show_while_paused();
// Main thread: the window's title says "(paused)" while the show stands in a pause, and
// what vga scaling needs where the window is too small for its scan lines.
void show_state_in_title();
// A key stroke or a break came: a paused show goes on to read it.
void wake_paused_show();
// Mouse motion shows the pointer; it hides again once the mouse rests.
void note_pointer_moved();
void hide_resting_pointer();

}  // namespace sdl
