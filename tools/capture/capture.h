// The capture tool from checked arguments to finished files.
#pragma once

#include <string>

#include "tools/capture/options.h"

// Looks at every output the options name before anything is written: directories must be
// writable (or creatable), files must not exist unless --force (standard output, FIFOs and
// character devices are written into), no two outputs may be one file, names must not be
// longer than the system allows, ffmpeg must be there for --video. False with a message in
// `error` otherwise.
bool check_capture_outputs(const CaptureOptions& options, std::string& error);

// Records what the options ask for. Returns the exit status: 0 when everything was written,
// 1 after a failure, 128 + the signal number after SIGINT, SIGTERM or SIGHUP; in the last two cases
// no file is left under a final name that was not complete.
int run_capture(const CaptureOptions& options);
