// The XDG base directory rules and user-dirs.dirs, by which Linux names the user's folders: pure
// text rules, so that their tests need no system of that kind.
#pragma once

#include <optional>
#include <string>

namespace sdl {

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config when HOME is one; empty when
// neither gives a place (the rules ignore a relative path).
std::string xdg_config_folder(const char* xdg_config_home, const char* home);

// XDG_PICTURES_DIR from the text of user-dirs.dirs ("$HOME/Pictures" or an absolute path);
// nothing when the file does not set it, or sets it to the home folder itself (no such folder).
std::optional<std::string> pictures_dir_in_user_dirs(const std::string& user_dirs_text,
                                                     const std::string& home);

}  // namespace sdl
