// The window on Windows: SDL maps it without waiting on anyone, a window manager is always
// there, no display connection can be lost, and key events carry no X server time.
#include "platform/sdl/desktop.h"
#include "platform/sdl/system_window.h"

namespace sdl {

void set_window_system_hints() {
    // The window's icon is the program's own (its first icon resource), in the title bar and on
    // the taskbar.
    SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON, "1");
    SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON_SMALL, "1");
}

void set_window_app_id() {}  // Windows knows a program by its executable

std::uint32_t window_system_flags() {
    return 0;  // the manifest's DPI awareness gives the window its pixels
}

bool window_has_own_framebuffer() {
    return true;
}

void show_window_without_waiting(SDL_Window* window) {
    SDL_ShowWindow(window);
}

void set_window_icon(SDL_Window*) {}  // the .exe's icon resource is the window's

void window_shown(SDL_Window*) {}

bool has_window_manager(SDL_Window*) {
    return true;
}

bool display_offers_no_gpu() {
    return false;
}

// A window on Windows has no connection to a server that could break under it.
void handle_x_errors() {}
void watch_display_of(SDL_Window*) {}
bool display_was_lost() {
    return false;
}

// Windows takes a process's windows away as it ends. Hiding or destroying one first may wait:
// Wine without a window manager waits two seconds for the withdrawal of each window it hides,
// which nobody grants, and the end of the show would look like a stall.
bool window_left_to_process_end() {
    return true;
}

std::optional<std::uint32_t> x_key_press_time(const SDL_SysWMmsg*) {
    return std::nullopt;
}

}  // namespace sdl
