// The pointer hides over the window while the mouse rests, and shows again when it moves.
#include "platform/sdl/resting_pointer.h"

#include <SDL.h>

#include <chrono>

#include "platform/sdl/window.h"

namespace sdl {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto pointer_rests_after = std::chrono::milliseconds(1500);

// The pointer SDL shows over a new window counts as resting since long ago.
bool pointer_shown = true;
Clock::time_point pointer_moved_at;

}  // namespace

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
