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

// The user's pictures folder (system_folders.h) when it exists, else the current folder.
std::string screenshot_folder(const std::string& config_folder, const std::string& home);

// PROGRAM-frame-NNNNNN.png in `folder` for frame `frame_index`, or PROGRAM-frame-NNNNNN-2.png
// and on when that exists. The file appears whole under its name (where the file system has
// hard links; elsewhere the name is claimed empty an instant before). Returns its path, or
// nothing with the reason in `error`.
std::optional<std::string> save_screenshot(const std::string& folder, const std::string& program,
                                           std::uint64_t frame_index, const std::uint8_t* frame,
                                           const DacPalette& dac, std::string& error);

}  // namespace sdl
