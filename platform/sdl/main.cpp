// The desktop program: the launcher's options around the intro's own life, which takes none.
#include <cstdio>
#include <string>
#include <vector>

#include "base/program_info.h"
#include "base/system_files.h"
#include "platform/pc.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/launch_options.h"

namespace {
constexpr int exit_bad_options = 2;
}  // namespace

int main(int argc, char** argv) {
    sdl_pc::open_closed_standard_streams();
    const std::vector<std::string> args = program_arguments(argc, argv);
    LaunchOptions options;
    std::string error;
    if (!parse_launch_options(args, options, error)) {
        std::fprintf(stderr, "%s: %s\n%s", program_name, error.c_str(),
                     launch_usage(program_name).c_str());
        return exit_bad_options;
    }
    if (options.show_help) {
        std::fputs(launch_usage(program_name).c_str(), stdout);
        return 0;
    }
    if (options.show_version) {
        std::printf("%s %s\n", program_name, program_version);
        return 0;
    }
    // The environment's display settings (for tests), and the options over them.
    sdl_pc::DisplaySettings settings;
    if (!sdl_pc::apply_display_environment(settings, error)) {
        std::fprintf(stderr, "%s: %s\n", program_name, error.c_str());
        return exit_bad_options;
    }
    if (options.scaling) settings.scaling = *options.scaling;
    if (options.renderer) settings.renderer = *options.renderer;
    sdl_pc::set_display_settings(settings);
    sdl_pc::set_launch_options(options);

    const int status = sdl_pc::run_desktop([] { return intro_main(); });
    // Started from a menu, nobody reads standard output.
    if (options.message_box) sdl_pc::show_why_it_ended();
    return status;
}
