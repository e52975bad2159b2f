// The keys of a desktop program around the show: screenshot, pause, the music's volume, and
// the pointer that hides while the mouse rests. The show never sees any of it: its frame count,
// its keyboard buffer and its music go on exactly as without them.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/program_info.h"
#include "platform/sdl/screenshot_file.h"
#include "platform/sdl/sdl_pc.h"

namespace sdl_pc {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto pointer_rests_after = std::chrono::milliseconds(1500);
constexpr int volume_step_tenths = 1;

std::uint64_t frames_presented = 0;  // over both shows, as the capture tool numbers them
bool screenshot_due = false;
bool pause_due = false;
bool pointer_shown = false;
Clock::time_point pointer_moved_at;

void save_frame(std::uint64_t index, const std::uint8_t* frame, const DacPalette& dac) {
    std::string error;
    const std::string folder =
        screenshot_folder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (const auto path = save_screenshot(folder, program_name, index, frame, dac, error)) {
        std::fprintf(stderr, "%s: frame %llu saved as %s\n", program_name,
                     static_cast<unsigned long long>(index), path->c_str());
    } else {
        std::fprintf(stderr, "%s: the screenshot cannot be saved: %s\n", program_name,
                     error.c_str());
    }
}

// The show stands on its last frame, the music on its tick, until Pause comes again; a key for
// the show (Escape, F1) or a break ends the pause too and then reaches the show as usual.
void hold_paused(std::uint64_t index, const std::uint8_t* frame, const DacPalette& dac) {
    pause_music(true);
    while (pause_due && !keyboard().available()) {
        if (wait_for_event(100)) present_again();  // a window exposed or resized meanwhile
        hide_resting_pointer();
        if (screenshot_due) {
            screenshot_due = false;
            save_frame(index, frame, dac);
        }
    }
    pause_due = false;
    // The next frame follows one refresh after the pause, as if the show had never stopped.
    restart_retrace_clock();
    pause_music(false);
}

}  // namespace

void run_desktop_command(DesktopCommand command) {
    switch (command) {
        case DesktopCommand::full_screen:
            toggle_full_screen();
            break;
        case DesktopCommand::screenshot:
            screenshot_due = true;
            break;
        case DesktopCommand::pause:
            pause_due = !pause_due;
            break;
        case DesktopCommand::volume_up:
        case DesktopCommand::volume_down: {
            const int step =
                command == DesktopCommand::volume_up ? volume_step_tenths : -volume_step_tenths;
            const int tenths = change_music_volume(step);
            std::fprintf(stderr, "%s: music volume %d%%\n", program_name, tenths * 10);
            break;
        }
        case DesktopCommand::mute:
            std::fprintf(stderr, "%s: music %s\n", program_name,
                         toggle_music_mute() ? "muted" : "on");
            break;
    }
}

void frame_presented(const std::uint8_t* frame, const DacPalette& dac) {
    const std::uint64_t index = frames_presented++;
    if (screenshot_due) {
        screenshot_due = false;
        save_frame(index, frame, dac);
    }
    if (pause_due) hold_paused(index, frame, dac);
}

void note_pointer_moved() {
    pointer_moved_at = Clock::now();
    if (!pointer_shown) SDL_ShowCursor(SDL_ENABLE);
    pointer_shown = true;
}

void hide_resting_pointer() {
    if (pointer_shown && Clock::now() - pointer_moved_at > pointer_rests_after) {
        SDL_ShowCursor(SDL_DISABLE);
        pointer_shown = false;
    }
}

}  // namespace sdl_pc
