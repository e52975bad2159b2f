// The user's folders, where each system keeps them: Linux by the XDG rules (linux_folders.cpp),
// Windows by its shell, which knows where the user moved them (windows_folders.cpp).
#pragma once

#include <string>

namespace sdl {

// Where programs keep the user's settings: $XDG_CONFIG_HOME or $HOME/.config on Linux (the
// arguments are those variables, or null), the roaming application data folder on Windows.
// Empty when there is no such place.
std::string user_settings_folder(const char* xdg_config_home, const char* home);

// The user's pictures folder: on Linux as user-dirs.dirs in `settings_folder` names it, when
// HOME is absolute; on Windows the shell's. Empty when none is known; it may not exist.
std::string user_pictures_folder(const std::string& settings_folder, const std::string& home);

}  // namespace sdl
