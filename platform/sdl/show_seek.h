// Seeking on the desktop (show_seek.cpp): the keys that move the show to another moment, the
// frame steps while paused, and --start. The main thread asks; the show's thread takes the seek
// between two frames (pc.h's show_seek_requested), with the music moved to the moment's sample
// from the snapshots that a thread builds from the start of the music on (music_player.h).
// The show never sees a seek as a key.
#pragma once

#include <string>

#include "platform/launcher_keys.h"

namespace sdl {

// Main thread: one of the seek keys (launcher_keys.h's is_seek_command).
void run_seek_command(LauncherCommand command);
// Whether a seek waits for the show to take it (any thread): a paused show wakes to take it
// and stands again on the frame it reaches.
bool seek_waiting();
// What the title says of the moment: "paused at 1:23.457", "seeking to 1:23.457", or empty
// while the show runs on.
std::string moment_for_title();

}  // namespace sdl
