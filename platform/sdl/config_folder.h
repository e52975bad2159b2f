// The user's configuration folder, as the XDG base directory rules name it.
#pragma once

#include <string>

namespace sdl {

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config when HOME is one; empty when
// neither gives a place (the rules ignore a relative path).
std::string xdg_config_folder(const char* xdg_config_home, const char* home);

}  // namespace sdl
