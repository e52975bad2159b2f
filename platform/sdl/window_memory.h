// The window as it was when the program last ended, kept between runs in a small text file in
// the user's configuration folder:
//
//   # tornpaper remembers its window here; delete the file to forget it
//   window-size 960x720
//   fullscreen no
//   scaling vga
//   sound card
//
// (scaling and sound, which keys change, are left out by files of earlier versions.)
// A file that cannot be read as this is reported and ignored, never fatal, and left as it is,
// never replaced. Only a regular file of a few kilobytes is read; a link to one, a FIFO, a
// device or a huge file is not.
#pragma once

#include <optional>
#include <string>

#include "platform/sdl/display_settings.h"
#include "platform/sdl/launch_options.h"

namespace sdl {

struct RememberedWindow {
    WindowSize size;  // the size in a window, also when it ended full screen
    bool full_screen = false;
    std::optional<Scaling> scaling;  // as it was shown last
    std::optional<SoundMode> sound;  // as it was played last
    bool operator==(const RememberedWindow&) const = default;
};

// PROGRAM/window in the configuration folder (system_folders.h); empty when there is none.
std::string remembered_window_path(const char* xdg_config_home, const char* home,
                                   const std::string& program);

// The file's text; nullopt with the first problem, and its line, in `error`.
std::optional<RememberedWindow> parse_remembered_window(const std::string& text,
                                                        std::string& error);
std::string format_remembered_window(const RememberedWindow& window, const std::string& program);

// What the file gave: its window, if any, and whether it may be replaced when the window closes.
struct RememberedFile {
    std::optional<RememberedWindow> window;
    bool replaceable = true;  // false for a file that is there but could not be read as ours
};
// Nothing, silently, when there is no file yet; nothing, with a line on standard error, when the
// file is broken or cannot be read. Removes the temporaries that a run killed while writing the
// file left beside it (see remove_stale_temporaries).
RememberedFile load_remembered_window(const std::string& path, const std::string& program);
// Makes the folder when needed and replaces the file as a whole, with the size clamped to what
// the options allow; a failure is reported on standard error and otherwise ignored.
void save_remembered_window(const std::string& path, const RememberedWindow& window,
                            const std::string& program);

}  // namespace sdl
