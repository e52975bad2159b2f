// platform/pc.h's display on the desktop: the video BIOS call that opens and closes the window,
// and the complete frame handed over to it. Both run on the show's thread.
#include <cstring>

#include "platform/pc.h"
#include "platform/sdl/end_watchdog.h"
#include "platform/sdl/machine.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/show_pause.h"
#include "platform/sdl/window.h"

using namespace sdl;

bool video_bios_set_mode(std::uint8_t mode) {
    std::memset(video_memory, 0, sizeof video_memory);  // the BIOS clears the screen
    if (mode == video_mode_text) arm_end_watchdog();    // the show is over
    bool set = false;
    run_on_main_thread([&] { set = set_window_for_mode(mode); });
    if (set && mode == video_mode_13h) {
        note_show_running();
        restart_retrace_clock();
    }
    return set;
}

void display_frame_complete() {
    // The frame and the DAC are taken together, here and now: the show changes the palette
    // only between frames, so this pair is the frame as it was meant to be seen.
    if (!publish_frame(video_memory, dac_palette())) return;  // a held frame stays
    if (show_has_own_thread()) {
        wake_main_thread();
        hold_show_while_paused();
    } else {
        present_newest_frame();
    }
}
