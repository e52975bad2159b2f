// The window's life on the main thread: opened for mode 13h and closed for text mode, its
// events, and the newest frame the show has published put on it by its presenter.
#include "platform/sdl/window.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "base/program_info.h"
#include "platform/picture/scan_lines.h"
#include "platform/sdl/bios_keyboard.h"
#include "platform/sdl/calm_switch.h"
#include "platform/sdl/end_watchdog.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/presenters.h"
#include "platform/sdl/sdl_start.h"
#include "platform/sdl/system_window.h"
#include "platform/sdl/window_state.h"

namespace sdl {
namespace {

FrameMailbox frames;  // the show publishes, the main thread takes

// SDL falls back on drivers that draw into memory nobody sees when there is no display; a
// show that nobody can see or stop must not start, unless such a driver was asked for by name.
bool shows_windows(const char* driver) {
    const std::string_view name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && name == asked;
}

struct DestroyWindow {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// The presenter draws into the window, so it goes first: members end in reverse order.
struct Display {
    std::unique_ptr<SDL_Window, DestroyWindow> window;
    std::unique_ptr<Presenter> presenter;
    bool redraw_due = false;  // the window changed: show the last frame again
    bool failed = false;
    bool hold_reported = false;
    std::optional<Scaling> scaling;  // once changed by its key: the configuration's otherwise
};

// Never destroyed: text mode closes the window. Should the process end with it open (its X
// server gone), no SDL call may run on the way out; the system takes the window away.
Display& display = *new Display;

// A display answers its first requests at once, within a second on a loaded machine; one that
// takes the connection and stays silent has stopped, or is not a display.
constexpr auto display_answer_limit = std::chrono::seconds(5);

bool open_window() {
    const DisplaySettings& settings = desktop_config().display;
    const Scaling scaling = current_scaling();
    prepare_sdl();
    handle_x_errors();
    await_display(display_answer_limit);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    display_answered();
    if (!started) {
        say("no display to open a window on: %s", SDL_GetError());
        return false;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // the X server's key times: push_key_stroke
    if (!shows_windows(SDL_GetCurrentVideoDriver())) {
        say("no display to open a window on: no X server or Wayland compositor was found");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_Rect usable{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &usable);
    const WindowSize size = initial_window_size(usable.w, usable.h);
    const auto make_window = [&](std::uint32_t flags) {
        display.window.reset(SDL_CreateWindow(
            program_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
            SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | window_system_flags() | flags));
        if (display.window) {
            SDL_SetWindowMinimumSize(display.window.get(), picture_width, picture_width * 3 / 4);
            watch_display_of(display.window.get());
        }
        return display.window.get();
    };
    // The GPU path wants a window made for OpenGL (which loads the driver); the surface path a
    // plain one, so a window the GPU turned down is made again.
    const bool gpu_asked = settings.renderer == Renderer::gpu;
    if (gpu_path_chosen(settings)) {
        ask_for_shader_context();
        if (SDL_Window* window = make_window(SDL_WINDOW_OPENGL)) {
            display.presenter = make_gpu_presenter(window, scaling, settings);
        } else if (gpu_asked) {
            say("no window for OpenGL: %s", SDL_GetError());
        }
        if (!display.presenter) display.window.reset();
        SDL_GL_ResetAttributes();
    }
    if (!display.presenter && gpu_asked) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (!display.presenter) {
        if (!make_window(0)) {
            say("the window cannot be opened: %s", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        display.presenter = make_surface_presenter(display.window.get(), scaling);
        if (!display.presenter) {
            display.window.reset();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
    }
    frames.reset();
    calm_starts_afresh();
    display.redraw_due = false;
    window_created(display.window.get(), usable);
    set_window_icon(display.window.get());
    show_window_without_waiting(display.window.get());
    return true;
}

void close_window() {
    window_closing(display.window.get());
    display.presenter.reset();
    if (window_left_to_process_end()) return;  // so SDL stays running for it too
    display.window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

bool set_window_for_mode(std::uint8_t mode) {
    if (mode == video_mode_13h) {
        if (!display_open() && !open_window()) {
            note_exit_status(1);
            quit_sdl_when_idle();
            return false;
        }
        return true;
    }
    if (display_open()) {
        close_window();
        quit_sdl_when_idle();
    }
    return true;
}

bool display_open() {
    return display.window != nullptr;
}
bool display_failed() {
    return display.failed || display_was_lost();
}

void handle_window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            request_break();
            break;
        case SDL_WINDOWEVENT_SHOWN:
            window_mapped(display.window.get());
            window_shown(display.window.get());
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            note_window_resized(display.window.get());
            [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
            if (display.presenter) display.presenter->window_changed();
            display.redraw_due = true;
            break;
        default:
            break;
    }
}

void toggle_full_screen() {
    if (display.window) set_window_full_screen(display.window.get(), !window_full_screen());
}

void set_window_title(const std::string& title) {
    if (display.window) SDL_SetWindowTitle(display.window.get(), title.c_str());
}

Scaling current_scaling() {
    return display.scaling.value_or(desktop_config().display.scaling);
}

std::optional<Scaling> scaling_to_remember() {
    return display.scaling ? display.scaling : desktop_config().scaling_to_remember;
}

Scaling toggle_scan_lines() {
    display.scaling = current_scaling() == Scaling::vga ? Scaling::sharp : Scaling::vga;
    if (display.presenter) {
        display.presenter->set_scaling(*display.scaling);
        display.redraw_due = true;
    }
    return *display.scaling;
}

std::string scan_lines_unseen() {
    if (!display.window || current_scaling() != Scaling::vga) return "";
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(display.window.get(), &width, &height);
    if (scan_line_look(fit_picture_in_window(width, height).height) != ScanLineLook::none) {
        return "";
    }
    SDL_Rect screen{0, 0, 0, 0};
    SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(display.window.get()), 0), &screen);
    const int screen_rows = fit_picture_in_window(screen.w, screen.h).height;
    const std::string needed =
        "sharp: scan lines from " + std::to_string(scan_line_soft_rows) + " rows";
    if (!window_full_screen() && scan_line_look(screen_rows) != ScanLineLook::none) {
        return needed + ": full screen shows them";
    }
    return needed + ", this screen has " + std::to_string(screen_rows);
}

const PublishedFrame* frame_on_screen() {
    return display.presenter ? frames.last_taken() : nullptr;
}

void present_newest_frame() {
    if (!display.presenter) return;
    const DisplaySettings& settings = desktop_config().display;
    const PublishedFrame* frame = frames.take_newest();
    if (!frame && display.redraw_due) frame = frames.last_taken();
    if (!frame) return;
    display.redraw_due = false;
    const bool presented = display.presenter->present(*frame);
    if (presented && settings.hold_frame && frame->number == *settings.hold_frame + 1 &&
        !display.hold_reported) {
        say("holding frame %llu (%s path)", static_cast<unsigned long long>(*settings.hold_frame),
            display.presenter->name());
        display.hold_reported = true;
    }
    if (!presented) {
        // Nothing more can be shown: the show ends as at Escape, and the program with failure.
        display.presenter.reset();
        display.failed = true;
        note_exit_status(1);
        request_break();
    }
}

bool publish_frame(const std::uint8_t* pixels, const DacPalette& palette) {
    const DisplaySettings& settings = desktop_config().display;
    if (settings.hold_frame && frames.published() > *settings.hold_frame) return false;
    frames.publish(pixels, palette, calm_view_for_next_frame());
    return true;
}

}  // namespace sdl
