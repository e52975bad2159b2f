// Seeking on the desktop (show_seek.cpp): the keys that move the show to another moment, the
// frame steps while paused, and --start. The main thread asks; the show's thread takes the seek
// between two frames (pc.h's show_seek_requested) with the music moved to the moment's sample
// from the snapshots (music_snapshots.h), which a thread builds from the start of the music on.
#pragma once

#include <optional>
#include <string>

#include "platform/launcher_keys.h"
#include "platform/show_moment.h"

namespace sdl {

// Before the show: the moment it opens at (--start); none opens it at its first frame.
void set_start_moment(const std::optional<ShowMoment>& moment);
// Main thread: one of the seek keys.
void run_seek_command(LauncherCommand command);
// What the title shows while the show is paused or a seek is under way ("1:23.457"); empty
// otherwise.
std::string moment_for_title();

}  // namespace sdl
