/*
 * Resolves the user's settings folder by the XDG rules, and the pictures folder from
 * user-dirs.dirs in a given settings folder.
 */
#include <fstream>
#include <sstream>

#include "platform/sdl/system_folders.h"
#include "platform/sdl/xdg_folders.h"

namespace sdl {

std::string user_settings_folder(const char* xdg_config_home, const char* home) {
    return xdg_config_folder(xdg_config_home, home);
}

std::string user_pictures_folder(const std::string& settings_folder, const std::string& home) {
    // An empty home fails this test too, and the result is then empty.
    if (!home.starts_with('/') || settings_folder.empty()) return "";
    std::ifstream file(settings_folder + "/user-dirs.dirs");
    if (!file) return "";
    std::ostringstream text;
    text << file.rdbuf();
    return pictures_dir_in_user_dirs(text.str(), home).value_or("");
}

}  // namespace sdl
