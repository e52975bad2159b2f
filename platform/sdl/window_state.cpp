// The window's size and full screen: from the command line, else as the last run left them,
// else fitted to the desktop; and remembered again when the window closes.
#include "platform/sdl/window_state.h"

#include <algorithm>

#include "base/program_info.h"
#include "platform/picture/window_geometry.h"
#include "platform/sdl/calm_switch.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/music_player.h"
#include "platform/sdl/opengl_probe.h"
#include "platform/sdl/system_window.h"
#include "platform/sdl/window.h"
#include "platform/sdl/window_memory.h"

namespace sdl {
namespace {

struct WindowState {
    WindowSize windowed_size;  // kept while the window is full screen
    bool full_screen = false;
    bool by_hand = false;  // full screen without a window manager, see set_window_full_screen
    SDL_Point windowed_position{0, 0};
    // The window's first size, made to fit the desktop's usable area: before the window is
    // shown, and again once it is, when the window manager's frame around it is known.
    WindowSize asked_size;
    WindowSize opened_size;  // as the first fit left it
    SDL_Rect usable{0, 0, 0, 0};
    bool fit_pending = false;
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

namespace {

// The largest window of the shape of `width` x `height` that fits `room`, no smaller than the
// smallest window.
WindowSize fit_window(int width, int height, int room_width, int room_height) {
    WindowSize fitted{room_width,
                      static_cast<int>(static_cast<long long>(height) * room_width / width)};
    if (fitted.height > room_height) {
        fitted = {static_cast<int>(static_cast<long long>(width) * room_height / height),
                  room_height};
    }
    return {std::max(fitted.width, picture_width),
            std::max(fitted.height, picture_width * picture_aspect_height / picture_aspect_width)};
}

void keep_window_on_desktop(SDL_Window* window, bool frame_known) {
    if (state.full_screen || !state.fit_pending) return;
    state.fit_pending = !frame_known;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // A size given since it opened (by hand, by the window manager) is not the program's to fit.
    const bool sized_since = frame_known && WindowSize{width, height} != state.opened_size;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (!frame_known || SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;
    }
    const SDL_Rect& usable = state.usable;
    const int room_width = usable.w - left - right;
    const int room_height = usable.h - top - bottom;
    if (!sized_since && (width > room_width || height > room_height)) {
        const WindowSize fitted = fit_window(width, height, room_width, room_height);
        SDL_SetWindowSize(window, fitted.width, fitted.height);
        SDL_SetWindowPosition(window, usable.x + left + std::max(0, room_width - fitted.width) / 2,
                              usable.y + top + std::max(0, room_height - fitted.height) / 2);
        state.windowed_size = fitted;
    }
    const WindowSize opens = sized_since ? state.opened_size : state.windowed_size;
    if (frame_known && opens != state.asked_size) {
        say("a window of %dx%d is larger than the desktop's %dx%d free for it: it opens at %dx%d",
            state.asked_size.width, state.asked_size.height, room_width, room_height, opens.width,
            opens.height);
    }
}

}  // namespace

void window_created(SDL_Window* window, const SDL_Rect& usable) {
    SDL_GetWindowSize(window, &state.windowed_size.width, &state.windowed_size.height);
    state.full_screen = false;
    state.by_hand = false;
    state.asked_size = state.windowed_size;
    state.usable = usable;
    state.fit_pending = true;
    keep_window_on_desktop(window, false);
    state.opened_size = state.windowed_size;
    if (desktop_config().full_screen) set_window_full_screen(window, true);
}

void window_mapped(SDL_Window* window) {
    keep_window_on_desktop(window, true);
}

void note_window_resized(SDL_Window* window) {
    if (state.full_screen) return;
    SDL_GetWindowSize(window, &state.windowed_size.width, &state.windowed_size.height);
}

void window_closing(SDL_Window*) {
    const DesktopConfig& config = desktop_config();
    save_remembered_window(
        config.remembered_window_path,
        RememberedWindow{state.windowed_size, state.full_screen, scaling_to_remember(),
                         sound_mode_to_remember(), opengl_driver_to_remember(), calm_to_remember()},
        program_name, config.remembered_file);
}

}  // namespace sdl
