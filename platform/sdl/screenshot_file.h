// Where a screenshot goes and how it is named, so that none is ever written over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/vga_dac.h"

namespace sdl {

// Reads the file creation mask, which a screenshot's mode follows. Reading it means setting it
// for a moment, for the whole process: this is done once, before any other thread starts.
void note_file_creation_mask();

// XDG_PICTURES_DIR from the text of user-dirs.dirs ("$HOME/Pictures" or an absolute path);
// nothing when the file does not set it, or sets it to the home folder itself (no such folder).
std::optional<std::string> pictures_dir_in_user_dirs(const std::string& user_dirs_text,
                                                     const std::string& home);

// The user's pictures folder, as user-dirs.dirs in the configuration folder (config_folder.h)
// names it, when it exists; else the current folder, and also when HOME is not absolute.
std::string screenshot_folder(const std::string& config_folder, const std::string& home);

// PROGRAM-frame-NNNNNN.png in `folder` for frame `frame_index`, or PROGRAM-frame-NNNNNN-2.png
// and on when that exists. The file appears whole under its name (where the file system has
// hard links; elsewhere the name is claimed empty an instant before). Returns its path, or
// nothing with the reason in `error`.
std::optional<std::string> save_screenshot(const std::string& folder, const std::string& program,
                                           std::uint64_t frame_index, const std::uint8_t* frame,
                                           const DacPalette& dac, std::string& error);

}  // namespace sdl
