// Where a screenshot goes and how it is named, so that none is ever written over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/vga_dac.h"

namespace sdl {

// The user's pictures folder (system_folders.h) when it exists, else the current folder.
std::string screenshot_folder(const std::string& config_folder, const std::string& home);

// PROGRAM-frame-NNNNNN.png in `folder` for frame `frame_index`, or PROGRAM-frame-NNNNNN-2.png
// and on when that exists, written as base/output_file.h writes (where the file system has no
// rename that refuses to replace, nor hard links, the name is claimed empty an instant before).
// Returns its path, or nothing with the reason in `error`.
std::optional<std::string> save_screenshot(const std::string& folder, const std::string& program,
                                           std::uint64_t frame_index, const std::uint8_t* frame,
                                           const DacPalette& dac, std::string& error);

// Removes the temporaries of screenshots that a run killed while saving left in `folder`
// (see remove_stale_temporaries).
void remove_stale_screenshot_temporaries(const std::string& folder, const std::string& program);

}  // namespace sdl
