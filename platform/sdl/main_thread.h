// The desktop's threads (main_thread.cpp).
//
// Three threads: the show's (the program itself), the main thread, which makes every SDL call,
// and SDL's audio thread, whose callback owns the music player (see music_player.cpp).
#pragma once

#include <functional>

#include "platform/sdl/desktop_config.h"

namespace sdl {

// The configuration run_desktop was handed (a default one without run_desktop).
const DesktopConfig& desktop_config();

// Runs `work` on the main thread and returns when it is done; at once when called there, or
// when the program runs on the main thread itself (no run_desktop).
void run_on_main_thread(const std::function<void()>& work);
// Something for the main thread to look at: a frame was published.
void wake_main_thread();
bool show_has_own_thread();

}  // namespace sdl
