/*
 * Display settings are filled in and stored before run_desktop gets the show to run; a failure
 * ends with status 2.
 */
#include <cstdio>
#include <string>

#include "app/lifecycle.h"
#include "platform/sdl/desktop.h"

int main() {
    sdl_pc::DisplaySettings settings;
    std::string error;
    if (!sdl_pc::apply_display_environment(settings, error)) {
        std::fprintf(stderr, "intro: %s\n", error.c_str());
        return 2;
    }
    sdl_pc::set_display_settings(settings);
    return sdl_pc::run_desktop([] { return intro_main(); });
}
