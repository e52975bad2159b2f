// The capture tool's outputs, looked at before anything is written, and what the recording
// shares with those checks.
#pragma once

#include <cstdint>
#include <string>

#include "tools/capture/options.h"

// The video's picture alone is made beside the video, under its name with this ending.
extern const std::string video_picture_suffix;

// The frames that --png writes: from --from on, every --every-th, before --frames.
bool png_selected(const CaptureOptions& options, std::uint32_t k);

// Looks at every output the options name before anything is written: directories must be
// writable (or creatable), files must not exist unless --force (standard output, FIFOs and
// character devices are written into), no two outputs may be one file, names must not be
// longer than the system allows, ffmpeg must be there for --video. False with a message in
// `error` otherwise.
bool check_capture_outputs(const CaptureOptions& options, std::string& error);
