// The capture tool from checked arguments and outputs (output_checks.h) to finished files.
#pragma once

#include <string>

#include "tools/capture/options.h"

// Records what the options ask for. Returns the exit status: 0 when everything was written,
// 1 after a failure, 128 + the signal number after SIGINT, SIGTERM or SIGHUP; in the last two cases
// no file is left under a final name that was not complete.
int run_capture(const CaptureOptions& options);
