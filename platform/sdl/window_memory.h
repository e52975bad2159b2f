// The window as it was when the program last ended, kept between runs in a small text file in
// the user's configuration folder:
//
//   # tornpaper remembers its window here; delete the file to forget it
//   window-size 960x720
//   fullscreen no
//   scaling vga
//   sound card
//   opengl-driver 3f0a52c4d1e9b807 3.3 llvmpipe (LLVM 15.0.6, 256 bits)
//   calm yes
//
// (scaling, sound and calm, which keys change, are left out by files of earlier versions; the
// OpenGL driver, as the renderer's choice last learnt it, where the system names its graphics
// stack.) A file that cannot be read as this is reported and ignored, never fatal. Only a regular
// file of a few kilobytes is read; a FIFO, a device or a huge file is not.
#pragma once

#include <optional>
#include <string>

#include "base/system_files.h"
#include "platform/sdl/display_settings.h"
#include "platform/sdl/launch_options.h"
#include "platform/sdl/opengl_answer.h"

namespace sdl {

struct RememberedWindow {
    WindowSize size;  // the size in a window, also when it ended full screen
    bool full_screen = false;
    std::optional<Scaling> scaling;                         // as it was shown last
    std::optional<SoundMode> sound;                         // as it was played last
    std::optional<RememberedOpenGl> opengl = std::nullopt;  // what the renderer's choice learnt
    std::optional<bool> calm = std::nullopt;                // whether calm showed the picture last
    bool operator==(const RememberedWindow&) const = default;
};

// PROGRAM/window in the configuration folder (system_folders.h); empty when there is none.
std::string remembered_window_path(const char* xdg_config_home, const char* home,
                                   const std::string& program);

// The file's text; nullopt with the first problem, and its line, in `error`.
std::optional<RememberedWindow> parse_remembered_window(const std::string& text,
                                                        std::string& error);
std::string format_remembered_window(const RememberedWindow& window, const std::string& program);

// What is at the file's name, judged by one rule when the program starts and again when the
// window closes, on what is there at that moment:
// - nothing, or a regular file of ours (through links, as settings linked into place from a
//   folder of dotfiles are): read, and written when the window closes;
// - a regular file that begins as ours but no longer reads as one: put aside once as
//   NAME.unreadable beside it, said, and a fresh one written;
// - anything else (text not ours, a read-only file, a link to anything but a regular file of
//   ours, a FIFO, a device, a huge file, one that cannot be read): left alone, said once, and
//   nothing remembered for the run.
enum class SettingsFile { missing, ours, damaged, left_alone };
struct RememberedFile {
    std::optional<RememberedWindow> window;  // read from it (a read-only file's too)
    SettingsFile kind = SettingsFile::missing;
    std::string reason;     // why it is damaged or left alone
    bool unparsed = false;  // left alone as text not understood
    FileFacts file;         // the file judged, its links followed
};
// Removes the temporaries that a run killed while writing the file left beside it (see
// remove_stale_temporaries), then judges the file and acts on it, saying on standard error
// what is wrong with it.
RememberedFile load_remembered_window(const std::string& path, const std::string& program);
// Judges the file again and acts on it: makes the folder when needed and replaces the file as a
// whole, with the size clamped to what the options allow, or says why not. What `at_start`
// (load_remembered_window's) said already is not said again.
void save_remembered_window(const std::string& path, const RememberedWindow& window,
                            const std::string& program, const RememberedFile& at_start = {});

}  // namespace sdl
