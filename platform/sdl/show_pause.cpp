// The pause of a desktop program around the show. The show never sees it: its frame count,
// its keyboard buffer and its music go on exactly as without it.
#include "platform/sdl/show_pause.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/sdl/bios_keyboard.h"
#include "platform/sdl/machine.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/music_player.h"
#include "platform/sdl/show_seek.h"

namespace sdl {
namespace {

std::mutex pause_mutex;
std::condition_variable pause_changed;
bool pause_wanted = false;  // under pause_mutex
// The show stands still in a pause (the show's thread sets it, the window's title tells it).
std::atomic<bool> show_paused{false};

}  // namespace

void toggle_pause() {
    {
        const std::lock_guard lock(pause_mutex);
        pause_wanted = !pause_wanted;
    }
    pause_changed.notify_all();
}

// The show stands on the frame it has just published and the music on its tick. Any key for
// the show (not the window's own keys: full screen, screenshot, volume) or a break ends the
// pause too, and then reaches the show as usual. A seek asked for in the pause (a frame step)
// lets the show go to its frame and stand there again.
void hold_show_while_paused() {
    std::unique_lock lock(pause_mutex);
    if (!pause_wanted) return;
    pause_music(true);
    if (!show_paused) {
        show_paused = true;
        wake_main_thread();
        say("paused; Pause again goes on");
    }
    pause_changed.wait(lock,
                       [] { return !pause_wanted || key_stroke_waiting() || seek_waiting(); });
    if (pause_wanted && !key_stroke_waiting()) return;  // a seek: still paused at its frame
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
    give_up_music_seek();  // a seek waiting for the music's snapshots gives way to the key
}

bool show_is_paused() {
    return show_paused.load();
}

}  // namespace sdl
