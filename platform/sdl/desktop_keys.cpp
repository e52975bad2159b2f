// What the launcher's own keys do on the desktop: full screen, the screenshot, the pause
// (show_pause.cpp), the music's volume, the scan lines. The show never sees any of it: its
// frame count, its keyboard buffer and its music go on exactly as without them.
#include "platform/sdl/desktop_keys.h"

#include <string>

#include "base/program_info.h"
#include "platform/picture/frame_mailbox.h"
#include "platform/sdl/calm_switch.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/music_player.h"
#include "platform/sdl/screenshot_file.h"
#include "platform/sdl/show_pause.h"
#include "platform/sdl/window.h"

namespace sdl {
namespace {

constexpr int volume_step_tenths = 1;

// The frame on the screen, numbered as the capture tool numbers frames: from 0, over both
// shows, in the order they were presented.
void save_frame_on_screen() {
    present_newest_frame();  // a frame published just now is the one the user saw stop
    const PublishedFrame* frame = frame_on_screen();
    if (!frame) return;
    const std::uint64_t index = frame->number - 1;
    std::string error;
    const std::string folder =
        screenshot_folder(desktop_config().config_folder, desktop_config().home);
    if (const auto path = save_screenshot(folder, program_name, index, frame->pixels.data(),
                                          frame->palette, error)) {
        say("frame %llu saved as %s", static_cast<unsigned long long>(index), path->c_str());
    } else {
        say("the screenshot cannot be saved: %s", error.c_str());
    }
}

}  // namespace

void run_desktop_command(LauncherCommand command) {
    switch (command) {
        case LauncherCommand::full_screen:
            toggle_full_screen();
            break;
        case LauncherCommand::screenshot:
            save_frame_on_screen();
            break;
        case LauncherCommand::pause:
            toggle_pause();
            break;
        case LauncherCommand::volume_up:
        case LauncherCommand::volume_down: {
            const int step =
                command == LauncherCommand::volume_up ? volume_step_tenths : -volume_step_tenths;
            const int tenths = change_music_volume(step);
            say("music volume %d%%", tenths * 10);
            break;
        }
        case LauncherCommand::scan_lines: {
            const char* scaling = scaling_name(toggle_scan_lines());
            const std::string unseen = scan_lines_unseen();
            say("scaling %s%s", scaling, unseen.empty() ? "" : (" (" + unseen + ")").c_str());
            break;
        }
        case LauncherCommand::sound_mode:
            say("sound %s%s", sound_mode_name(toggle_sound_mode()),
                audio_open() ? "" : " (but no sound output is open)");
            break;
        case LauncherCommand::calm:
            say("calm %s%s", toggle_calm() ? "on" : "off",
                show_is_paused() ? " from the next frame, when the show goes on" : "");
            break;
        case LauncherCommand::mute:
            say("music %s", toggle_music_mute() ? "muted" : "on");
            break;
        case LauncherCommand::break_show:  // the event pump's (request_break)
            break;
    }
}

}  // namespace sdl
