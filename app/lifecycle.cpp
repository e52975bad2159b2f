// The program's whole life, top to bottom: detect the card, report, pause, start the music,
// credits, mode 13h, the show, text mode, stop the music. intro_main is declared in
// platform/pc.h, for the backends' mains and the tools that run the program.
#include <cstdint>
#include <cstdio>

#include "assets/assets.h"
#include "base/program_info.h"
#include "platform/pc.h"
#include "show/show.h"

namespace {

// The program's own state, as the DOS program kept it: whether the card was found, and the
// module the player was given.
std::int16_t adlib_present = 0;
const std::uint8_t* music_module = nullptr;

// A fixed count of busy iterations, as the original paused: its length depends on the
// processor. The volatile counter keeps the optimiser from removing the loop.
void pause_after_detection() {
    volatile std::uint16_t counter = 0xFFFF;
    while (counter != 0) {
        const std::uint16_t n = counter;
        counter = static_cast<std::uint16_t>(n - 1);
    }
}

}  // namespace

int intro_main(Console console) {
    const auto say = [console](const char* lines) {
        if (console == Console::shown) std::fputs(lines, stdout);
    };
    const bool found = music_player_detect();
    if (found) {
        say("Adlib detected and used.\n");
        adlib_present = 1;
    } else {
        say(adlib_not_detected_line);
        say("\n");
        adlib_present = 0;
    }
    pause_after_detection();
    music_module = compiled_music_module;
    if (adlib_present == 0) return 0;

    music_player_start(music_module, music_module_bytes);
    say("HSC-Playroutines by Marlow/VTQ - Kelvo Soft\nC implementation by R-Wick/QZ\n");
    std::fflush(stdout);

    if (!video_bios_set_mode(video_mode_13h)) {
        std::fprintf(stderr, "%s: the display cannot be opened\n", program_name);
        music_player_stop();
        return 1;
    }
    const bool shown = run_show();
    video_bios_set_mode(video_mode_text);
    music_player_stop();
    return shown ? 0 : 1;
}
