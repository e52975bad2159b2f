// The capture tool's command line: what to record and where to put it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard_buffer.h"

constexpr std::uint32_t max_capture_frames = 1'000'000;  // frame numbers keep six digits

struct ScriptedKey {
    std::uint32_t after_frame;
    KeyStroke stroke;
};

struct CaptureOptions {
    bool show_help = false;
    bool show_version = false;
    bool force = false;
    std::optional<std::uint32_t> frame_total;  // --frames
    std::vector<ScriptedKey> keys;
    std::string png_dir;
    std::uint32_t png_from_frame = 0;
    std::uint32_t png_every = 1;
    std::string wav_path;
    std::string video_path;
    std::string export_dir;
    bool show_progress = true;  // a bar on standard error, when that is a terminal
};

// The stroke a key name stands for, or nothing when the name is unknown. Names are matched
// without regard to case; a single printable character stands for itself.
std::optional<KeyStroke> key_stroke_named(std::string_view name);

// Parses the arguments after the program name. On failure returns false and sets `error` to a
// message for the user. Checks the values against each other too (frame numbers against
// --frames), but looks at no file.
bool parse_capture_arguments(const std::vector<std::string>& args, CaptureOptions& options,
                             std::string& error);

extern const char* const capture_usage;
