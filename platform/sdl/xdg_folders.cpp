/*
 * Derives folder names purely from the strings passed in, without looking at the disk, so a
 * returned folder need not exist.
 */
#include "platform/sdl/xdg_folders.h"

#include <sstream>

namespace sdl {

std::string xdg_config_folder(const char* xdg_config_home, const char* home) {
    if (xdg_config_home && xdg_config_home[0] == '/') return xdg_config_home;
    if (home && home[0] == '/') return std::string(home) + "/.config";
    return "";
}

std::optional<std::string> pictures_dir_in_user_dirs(const std::string& user_dirs_text,
                                                     const std::string& home) {
    std::istringstream lines(user_dirs_text);
    std::string line;
    std::optional<std::string> found;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(lines, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        const auto end = line.rfind('"');
        // Without a closing quote, rfind finds the opening one at start + 17, below start + 18,
        // and the line is skipped.
        if (end < start + key.size()) continue;
        std::string value = line.substr(start + key.size(), end - start - key.size());
        if (value.starts_with("$HOME")) {
            value = home + value.substr(5);
        } else if (!value.starts_with("/")) {
            continue;  // the format allows nothing else
        }
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // The search goes on, so the last valid line wins.
        found = value;
    }
    // Trailing slashes are gone by now, so "$HOME/" with home /home/u counts as the home folder
    // too.
    if (found && *found == home) return std::nullopt;  // the folder is "disabled"
    return found;
}

}  // namespace sdl
