// The desktop program: the launcher's options around the intro's own life, which takes none.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/lifecycle.h"
#include "app/program_info.h"
#include "platform/sdl/launch_options.h"
#include "platform/sdl/sdl_pc.h"

namespace {

constexpr int exit_bad_options = 2;

// Started from a menu, nobody reads standard output: the line that says why the program ended
// at once is shown in a box as well.
void show_why_it_ended() {
    const std::string& reason = sdl_pc::audio_failure();
    if (reason.empty()) return;
    const std::string text = std::string(adlib_not_detected_line) +
                             "\n\nThere is no sound output (" + reason + ").\nStart " +
                             program_name + " with --no-sound to see the show without its music.";
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, program_name, text.c_str(), nullptr);
    SDL_Quit();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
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
    sdl_pc::set_launch_options(options);
    const int status = intro_main();
    if (options.message_box) show_why_it_ended();
    return status;
}
