// The keys of a desktop program around the show: screenshot, pause, the music's volume, and
// the pointer that hides while the mouse rests. The show never sees any of it: its frame count,
// its keyboard buffer and its music go on exactly as without them.
#include "platform/sdl/desktop_keys.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "base/program_info.h"
#include "platform/picture/frame_mailbox.h"
#include "platform/sdl/bios_keyboard.h"
#include "platform/sdl/machine.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/music_player.h"
#include "platform/sdl/screenshot_file.h"
#include "platform/sdl/window.h"

namespace sdl {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto pointer_rests_after = std::chrono::milliseconds(1500);
constexpr int volume_step_tenths = 1;

std::mutex pause_mutex;
std::condition_variable pause_changed;
bool pause_wanted = false;  // under pause_mutex
// The show stands still in a pause (the show's thread sets it, the window's title tells it).
std::atomic<bool> show_paused{false};
std::string title_shown;  // main thread

// The pointer SDL shows over a new window counts as resting since long ago.
bool pointer_shown = true;
Clock::time_point pointer_moved_at;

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

void toggle_pause() {
    {
        const std::lock_guard lock(pause_mutex);
        pause_wanted = !pause_wanted;
    }
    pause_changed.notify_all();
}

}  // namespace

void run_desktop_command(DesktopCommand command) {
    switch (command) {
        case DesktopCommand::full_screen:
            toggle_full_screen();
            break;
        case DesktopCommand::screenshot:
            save_frame_on_screen();
            break;
        case DesktopCommand::pause:
            toggle_pause();
            break;
        case DesktopCommand::volume_up:
        case DesktopCommand::volume_down: {
            const int step =
                command == DesktopCommand::volume_up ? volume_step_tenths : -volume_step_tenths;
            const int tenths = change_music_volume(step);
            say("music volume %d%%", tenths * 10);
            break;
        }
        case DesktopCommand::scan_lines: {
            const char* scaling = scaling_name(toggle_scan_lines());
            const std::string unseen = scan_lines_unseen();
            say("scaling %s%s", scaling, unseen.empty() ? "" : (" (" + unseen + ")").c_str());
            break;
        }
        case DesktopCommand::sound_mode:
            say("sound %s%s", sound_mode_name(toggle_sound_mode()),
                audio_open() ? "" : " (but no sound output is open)");
            break;
        case DesktopCommand::mute:
            say("music %s", toggle_music_mute() ? "muted" : "on");
            break;
    }
}

// The show stands on the frame it has just published and the music on its tick. Any key for
// the show (not the window's own keys: full screen, screenshot, volume) or a break ends the
// pause too, and then reaches the show as usual.
void hold_show_while_paused() {
    std::unique_lock lock(pause_mutex);
    if (!pause_wanted) return;
    pause_music(true);
    show_paused = true;
    wake_main_thread();
    say("paused; Pause again goes on");
    pause_changed.wait(lock, [] { return !pause_wanted || key_stroke_waiting(); });
    pause_wanted = false;
    lock.unlock();
    show_paused = false;
    wake_main_thread();
    // The next frame follows one refresh after the pause, as if the show had never stopped.
    restart_retrace_clock();
    pause_music(false);
}

void wake_paused_show() {
    // Taking the lock orders this after a waiter's look at the buffer, so the wake is not lost.
    { const std::lock_guard lock(pause_mutex); }
    pause_changed.notify_all();
}

void show_state_in_title() {
    if (!display_open()) {
        title_shown.clear();
        return;
    }
    std::string state = show_paused.load() ? "paused" : "";
    const std::string unseen = scan_lines_unseen();
    if (!unseen.empty()) state += (state.empty() ? "" : "; ") + unseen;
    const std::string title = state.empty() ? program_name : program_name + (" (" + state + ")");
    if (title == title_shown) return;
    // A window that opens with vga scaling too small for it says so once, as the key does.
    if (title_shown.empty() && !unseen.empty()) say("scaling vga (%s)", unseen.c_str());
    title_shown = title;
    set_window_title(title);
}

void note_pointer_moved() {
    if (!display_open()) return;
    pointer_moved_at = Clock::now();
    if (!pointer_shown) SDL_ShowCursor(SDL_ENABLE);
    pointer_shown = true;
}

void hide_resting_pointer() {
    if (!display_open()) return;  // the pointer is SDL's only over its window
    if (pointer_shown && Clock::now() - pointer_moved_at > pointer_rests_after) {
        SDL_ShowCursor(SDL_DISABLE);
        pointer_shown = false;
    }
}

}  // namespace sdl
