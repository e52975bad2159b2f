// The window's size and full screen: from the command line, else as the last run left them,
// else fitted to the desktop; and remembered again when the window closes.
#include "platform/sdl/window_state.h"

#include <algorithm>

#include "base/program_info.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/music_player.h"
#include "platform/sdl/system_window.h"
#include "platform/sdl/window.h"
#include "platform/sdl/window_geometry.h"
#include "platform/sdl/window_memory.h"

namespace sdl {
namespace {

struct WindowState {
    WindowSize windowed_size;  // kept while the window is full screen
    bool full_screen = false;
    bool by_hand = false;  // full screen without a window manager, see set_window_full_screen
    SDL_Point windowed_position{0, 0};
};

WindowState state;

}  // namespace

bool window_full_screen() {
    return state.full_screen;
}

// Full screen on X11 is a request to the window manager. Without one (a bare X server, a kiosk)
// nobody grants it, yet SDL takes the window for screen-sized and draws it so: the picture is
// cropped to its top-left corner, and stays so after going back.
void set_window_full_screen(SDL_Window* window, bool full) {
    if (full == state.full_screen) return;
    if (full) {
        SDL_GetWindowPosition(window, &state.windowed_position.x, &state.windowed_position.y);
        state.by_hand = !has_window_manager(window);
    }
    if (!state.by_hand) {
        SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (full) {
        // What a window manager would do: no border, the whole screen.
        SDL_Rect screen{0, 0, 0, 0};
        SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &screen);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, screen.x, screen.y);
        SDL_SetWindowSize(window, screen.w, screen.h);
    } else {
        SDL_SetWindowSize(window, state.windowed_size.width, state.windowed_size.height);
        SDL_SetWindowPosition(window, state.windowed_position.x, state.windowed_position.y);
        SDL_SetWindowBordered(window, SDL_TRUE);
    }
    state.full_screen = full;
}

WindowSize initial_window_size(int usable_width, int usable_height) {
    const DesktopConfig& config = desktop_config();
    if (config.window_size) return *config.window_size;
    // A remembered size that no longer fits (another monitor) gives way to the fitted one.
    if (config.remembered && config.remembered->size.width <= usable_width &&
        config.remembered->size.height <= usable_height) {
        return config.remembered->size;
    }
    const PixelRect fitted = default_window_size(usable_width, usable_height);
    return WindowSize{fitted.width, fitted.height};
}

void window_created(SDL_Window* window) {
    SDL_GetWindowSize(window, &state.windowed_size.width, &state.windowed_size.height);
    state.full_screen = false;
    state.by_hand = false;
    if (desktop_config().full_screen) set_window_full_screen(window, true);
}

void note_window_resized(SDL_Window* window) {
    if (state.full_screen) return;
    SDL_GetWindowSize(window, &state.windowed_size.width, &state.windowed_size.height);
}

void window_closing(SDL_Window*) {
    save_remembered_window(desktop_config().remembered_window_path,
                           RememberedWindow{state.windowed_size, state.full_screen,
                                            current_scaling(), current_sound_mode()},
                           program_name);
}

}  // namespace sdl
