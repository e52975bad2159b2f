// The desktop program: the launcher's options around the intro's own life, which takes none.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "base/program_info.h"
#include "base/system_files.h"
#include "platform/pc.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/desktop_config.h"
#include "platform/sdl/end_watchdog.h"
#include "platform/sdl/launch_options.h"
#include "platform/sdl/opengl_probe.h"
#include "platform/sdl/system_console.h"

namespace {
constexpr int exit_bad_options = 2;

// Memory can run out at any allocation, on any of the threads; ending at once (as at a lost
// display) stops the music with the process and leaves nothing running.
void end_out_of_memory() {
    sdl::end_at_once("out of memory", 1);
}

}  // namespace

int main(int argc, char** argv) {
    // The helper that asks the OpenGL driver what it is, for --renderer auto.
    if (argc == 2 && std::string(argv[1]) == sdl::opengl_probe_argument)
        sdl::report_opengl_driver();
    sdl::set_window_app_id();     // in the environment: before any thread starts
    sdl::hold_continue_signal();  // before any thread starts
    std::set_new_handler(end_out_of_memory);
    sdl::prepare_standard_streams();
    const std::vector<std::string> args = program_arguments(argc, argv);
    sdl::LaunchOptions options;
    std::string error;
    if (!sdl::parse_launch_options(args, options, error)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program_name, error.c_str(),
                     program_name);
        return exit_bad_options;
    }
    if (options.show_help) {
        std::fputs(sdl::launch_usage(program_name).c_str(), stdout);
        return 0;
    }
    if (options.show_version) {
        std::printf("%s %s\n", program_name, program_version);
        return 0;
    }
    // The options, the environment and the remembered window, merged once.
    sdl::DesktopConfig config;
    if (!sdl::make_desktop_config(options, config, error)) {
        std::fprintf(stderr, "%s: %s\n", program_name, error.c_str());
        return exit_bad_options;
    }

    const int status = sdl::run_desktop(config, [] { return intro_main(); });
    // Started from a menu, or from Explorer, nobody reads standard output.
    if (config.message_box || sdl::console_of_its_own()) sdl::show_why_it_ended();
    return status;
}
