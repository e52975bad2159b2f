// The Pause key's pause (show_pause.cpp): the show stands on its frame and the music on its
// tick until Pause comes again, or a key for the show or a break does.
#pragma once

namespace sdl {

// Main thread: Pause pressed.
void toggle_pause();
// The show's thread, after each frame it published: while the show is paused, waits there.
void hold_show_while_paused();
// A key stroke or a break came: a paused show goes on to read it.
void wake_paused_show();
// Whether the show stands in a pause now (any thread).
bool show_is_paused();

}  // namespace sdl
