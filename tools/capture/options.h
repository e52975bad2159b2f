// The capture tool's command line: what to record and where to put it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/card_sound.h"
#include "platform/keyboard_buffer.h"
#include "platform/picture/window_geometry.h"

constexpr std::uint32_t max_capture_frames = 1'000'000;  // frame numbers keep six digits

struct ScriptedKey {
    std::uint32_t after_frame;
    KeyStroke stroke;
};

// The MP4's picture: its size in pixels (the frame fills it at 4:3 by the sharp rule, or the
// VGA monitor's scan lines of vga scaling, centred in black bars when the size is not 4:3) and
// H.264's constant rate factor (lower is better).
struct VideoLook {
    int width = 1280;
    int height = 960;
    int crf = 20;
    sdl::Scaling scaling = sdl::Scaling::sharp;
};

struct CaptureOptions {
    bool show_help = false;
    bool show_version = false;
    bool force = false;
    std::optional<std::uint32_t> frame_total;  // --frames, or --seconds made frames
    bool length_in_seconds = false;            // the length was given as --seconds
    std::vector<ScriptedKey> keys;
    std::string png_dir;
    std::uint32_t png_from_frame = 0;
    std::uint32_t png_every = 1;
    std::string wav_path;
    std::string video_path;
    SoundMode sound = SoundMode::chip;  // of the WAV and the video's music
    bool sound_given = false;
    std::string flashes_path;  // the report of the frames' flashes
    bool calm = false;         // --video films, and --flashes measures, what calm shows
    VideoLook video_look;
    // The first option given of those that set the video's look, and of --png's frame choices:
    // they take effect only with --video and --png.
    std::string video_look_option;
    std::string png_choice_option;
    std::string export_dir;
    bool show_progress = true;  // a bar on standard error, when that is a terminal
};

// The stroke a key name stands for, or nothing when the name is unknown. Names are matched
// without regard to case; a single printable character stands for itself.
std::optional<KeyStroke> key_stroke_named(std::string_view name);

// How many frames begin in the first `seconds` of the show: frame k begins k refresh periods
// (800 x 449 dots at 25.175 MHz) after frame 0. `seconds` is a decimal number ("20", "2.5");
// nothing when it is not one or the frames would not fit.
std::optional<std::uint32_t> frames_in_seconds(std::string_view seconds);

// Parses the arguments after the program name. On failure returns false and sets `error` to a
// message for the user. Checks the values against each other too (frame numbers against
// --frames), but looks at no file.
bool parse_capture_arguments(const std::vector<std::string>& args, CaptureOptions& options,
                             std::string& error);

extern const char* const capture_usage;
