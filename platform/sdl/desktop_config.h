// Everything the desktop is set up with, merged once before it runs: the command line over the
// test environment's display settings, and the window as the last run left it.
#pragma once

#include <optional>
#include <string>

#include "platform/sdl/display_settings.h"
#include "platform/sdl/launch_options.h"
#include "platform/sdl/window_memory.h"

namespace sdl {

struct DesktopConfig {
    // INTRO_SCALING, INTRO_RENDERER and INTRO_HOLD_FRAME, with --scaling and --renderer over them;
    // without either scaling, the one the remembered window showed.
    DisplaySettings display;
    // The window's size from --window-size or --scale; without, the remembered size when it
    // fits the desktop, else one fitted to it.
    std::optional<WindowSize> window_size;
    std::optional<RememberedWindow> remembered;
    // The scaling the window remembers unless its key changes it: what the user chose, by
    // --scaling or in an earlier run. INTRO_SCALING is for this run only and changes nothing
    // remembered.
    std::optional<Scaling> scaling_to_remember;
    // --fullscreen, or the remembered window's full screen when no size was asked for.
    bool full_screen = false;
    // Where the window is remembered when it closes; empty when there is no place for it.
    std::string remembered_window_path;
    // What was found there at the start (window_memory.h).
    RememberedFile remembered_file;
    // The user's settings folder (system_folders.h) and HOME, for the screenshots' folder.
    std::string config_folder;
    std::string home;
    // --sound over INTRO_SOUND over the sound the remembered window played; chip without any.
    SoundMode sound = SoundMode::chip;
    // The sound the window remembers unless Ctrl+A changes it; INTRO_SOUND, like INTRO_SCALING,
    // is for this run only.
    std::optional<SoundMode> sound_to_remember;
    bool no_sound = false;
    bool message_box = false;
    // --calm, or the remembered window's calm; the one the window remembers unless Ctrl+K
    // switches it (nothing when neither said).
    bool calm = false;
    std::optional<bool> calm_to_remember;
};

// Reads the environment and the remembered window's file (a broken file is reported and
// ignored). False with the reason in `error` when an INTRO_* variable holds no such name or
// number.
bool make_desktop_config(const LaunchOptions& options, DesktopConfig& config, std::string& error);

}  // namespace sdl
