// tornpaper-capture: records the intro's show frame by frame, with its music, identically on every
// run. See capture_usage in options.cpp for the command line.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "base/printable_text.h"
#include "base/program_info.h"
#include "base/system_files.h"
#include "tools/capture/capture.h"
#include "tools/capture/options.h"
#include "tools/capture/output_checks.h"
#include "tools/capture/pending_files.h"
#include "tools/capture/started_alone.h"

namespace {
constexpr int exit_bad_arguments = 2;
constexpr int exit_failed = 1;

int capture_main(int argc, char** argv) {
    const std::vector<std::string> args = program_arguments(argc, argv);
    if (args.empty() && started_in_a_console_of_its_own()) {  // a double-click from Explorer
        std::fputs(capture_usage, stdout);
        show_how_to_use_it();
        return 0;
    }
    CaptureOptions options;
    std::string error;
    const bool valid = parse_capture_arguments(args, options, error);
    if (valid && options.show_help) {
        std::fputs(capture_usage, stdout);
        return 0;
    }
    if (valid && options.show_version) {
        std::printf("%s %s\n", capture_program_name, program_version);
        return 0;
    }
    if (!valid || !check_capture_outputs(options, error)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", capture_program_name,
                     printable(error).c_str(), capture_program_name);
        return exit_bad_arguments;
    }
    return run_capture(options);
}

}  // namespace

int main(int argc, char** argv) {
    // Memory can run out at any allocation. The unwinding ends ffmpeg (the encoder's
    // destructor); what is left is to remove the files not complete and say why.
    try {
        return capture_main(argc, argv);
    } catch (const std::bad_alloc&) {
        discard_all_pending_files();
        std::fprintf(stderr, "%s: out of memory; the files not yet complete were removed\n",
                     capture_program_name);
        return exit_failed;
    }
}
