/*
 * Takes the first of the two values that is an absolute path; null, empty and relative ones fall
 * through.
 */
#include "platform/sdl/config_folder.h"

namespace sdl {

std::string xdg_config_folder(const char* xdg_config_home, const char* home) {
    if (xdg_config_home && xdg_config_home[0] == '/') return xdg_config_home;
    if (home && home[0] == '/') return std::string(home) + "/.config";
    return "";
}

}  // namespace sdl
