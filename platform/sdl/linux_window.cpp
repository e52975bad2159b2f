// The X11 specifics of the desktop's window: its mapping, its keyboard focus without a window
// manager, the check for one, and the X server's own times of key presses; and the choice of
// Wayland where the session is Wayland's.
//
// SDL_ShowWindow on X11 maps the window and then waits, with no time limit, for the server to
// report it mapped. Under a window manager the map is only a request to it: one that is still
// starting up, or hung, leaves the request unanswered, and the program would wait for good,
// deaf to its keys and to the end of the show. So the window is created hidden and mapped here
// without waiting: SDL learns of the map from its events as usual, and the show runs meanwhile.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/program_info.h"
#include "platform/sdl/bios_keyboard.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/end_watchdog.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/system_window.h"
#include "platform/sdl/window_icon.h"

namespace sdl {
namespace {

struct X11Window {
    ::Display* display = nullptr;
    Window window = 0;
};

bool x11_window_of(SDL_Window* window, X11Window& x11) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    x11 = X11Window{info.info.x11.display, info.info.x11.window};
    return true;
}

int ignore_x_error(::Display*, XErrorEvent*) {
    return 0;
}

// What the server refused first, said once; the call that caused it fails as it may.
int say_x_error(::Display*, XErrorEvent* error) {
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) {
        say("the X server refused a request (error %d, request %d.%d); going on without it",
            error->error_code, error->request_code, error->minor_code);
    }
    return 0;
}

// The connection SDL draws and reads events on, whose end Xlib leaves to us.
std::atomic<::Display*> watched_display{nullptr};
std::atomic<bool> display_lost{false};

// Xlib calls this when a connection breaks, from whichever call found out, then the
// connection's exit handler, whose default ends the process with exit(): the exit handlers
// would then destroy the frames, the presenter and the music while the show's thread and the
// audio output's still use them. On the watched connection the show ends as at Escape, the
// program with status 1; Xlib's calls on a broken connection return at once from then on.
// Another connection (SDL's own, before the window exists) has no exit handler of ours: the
// process ends here, at once, as it would anyway.
int note_lost_display(::Display* x_display) {
    if (x_display != watched_display.load()) {
        end_at_once("the display was lost; ending without it", 1);
    }
    if (!display_lost.exchange(true)) {
        say("the display was lost; ending without it");
        note_exit_status(1);
        request_break();
    }
    return 0;
}

// A Wayland session: its compositor's socket is there, named as libwayland finds it
// (WAYLAND_DISPLAY, a name in XDG_RUNTIME_DIR or a path; wayland-0 in a session that says it is
// Wayland's).
bool wayland_session() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if (!name || !*name) {
        if (!session || std::string_view(session) != "wayland") return false;
        name = "wayland-0";
    }
    std::string path = name;
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) return false;
        path = std::string(runtime) + "/" + path;
    }
    struct stat socket_status {};
    return stat(path.c_str(), &socket_status) == 0 && S_ISSOCK(socket_status.st_mode);
}

bool on_wayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) == "wayland";
}

void go_on_without_display(::Display*, void*) {}

}  // namespace

void set_window_app_id() {
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", program_app_id, 0);
    setenv("SDL_VIDEO_X11_WMCLASS", program_app_id, 0);
}

// SDL 2.26 tries X11 before Wayland, and on a Wayland session would take the compositor's
// XWayland, whose windows a compositor scales (and so blurs) at a fractional scale. Wayland
// goes first there, X11 after it should the compositor refuse; SDL_VIDEODRIVER, in the
// environment, still chooses over this hint.
void set_window_system_hints() {
    if (wayland_session()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
}

std::uint32_t window_system_flags() {
    return SDL_WINDOW_ALLOW_HIGHDPI;  // no more than a request on X11, which has no scale
}

bool window_has_own_framebuffer() {
    return !on_wayland();
}

std::string graphics_stack_identity() {
    return "";
}

bool display_offers_no_gpu() {
    for (const char* choice :
         {"LIBGL_ALWAYS_INDIRECT", "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE",
          "LIBGL_DRIVERS_PATH", "__GLX_VENDOR_LIBRARY_NAME", "__GLX_FORCE_VENDOR_LIBRARY_0",
          "SDL_VIDEO_GL_DRIVER"}) {
        if (std::getenv(choice)) return false;
    }
    const char* video_driver = std::getenv("SDL_VIDEODRIVER");
    if (video_driver && std::string_view(video_driver) != "x11") return false;
    if (!video_driver && wayland_session()) return false;  // the window goes to Wayland
    ::Display* x_display = XOpenDisplay(nullptr);
    if (!x_display) return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    bool way_to_gpu = false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        way_to_gpu = way_to_gpu || XQueryExtension(x_display, extension, &opcode, &event, &error);
    }
    XCloseDisplay(x_display);
    return !way_to_gpu;
}

void handle_x_errors() {
    XSetErrorHandler(say_x_error);
    XSetIOErrorHandler(note_lost_display);
}

void watch_display_of(SDL_Window* window) {
    X11Window x11;
    if (!x11_window_of(window, x11) || x11.display == watched_display.load()) return;
    XSetIOErrorExitHandler(x11.display, go_on_without_display, nullptr);
    watched_display.store(x11.display);
}

bool display_was_lost() {
    return display_lost.load();
}

// Once the display is lost, closing the window or SDL's video would only ask the broken
// connection again (and SDL's second one, whose end is Xlib's).
bool window_left_to_process_end() {
    return display_lost.load();
}

std::optional<std::uint32_t> x_key_press_time(const SDL_SysWMmsg* message) {
    if (!message || message->subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& event = message->msg.x11.event;
    if (event.type != KeyPress) return std::nullopt;
    return static_cast<std::uint32_t>(event.xkey.time);
}

// A window manager says it runs by a property on the root window, _NET_SUPPORTING_WM_CHECK.
bool has_window_manager(SDL_Window* window) {
    X11Window x11;
    if (!x11_window_of(window, x11)) return true;
    ::Display* x_display = x11.display;
    const Atom check = XInternAtom(x_display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x_display, DefaultRootWindow(x_display), check, 0, 1,
                                          False, XA_WINDOW, &type, &format, &count, &after, &data);
    if (data) XFree(data);
    return status == Success && count == 1;
}

void show_window_without_waiting(SDL_Window* window) {
    X11Window x11;
    if (!x11_window_of(window, x11)) {
        SDL_ShowWindow(window);
        return;
    }
    XMapRaised(x11.display, x11.window);
    XFlush(x11.display);
}

void set_window_icon(SDL_Window* window) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(window_icon_rgb), window_icon_size, window_icon_size, 24,
        window_icon_size * 3, SDL_PIXELFORMAT_RGB24);
    if (!icon) return;  // a window without an icon is still the show's
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void window_shown(SDL_Window* window) {
    // Without a window manager nobody gives a new window the keyboard; SDL_ShowWindow would
    // have taken it, so it is taken here once the window is on the screen. Should the window
    // be gone from the screen again meanwhile, the server's refusal is no error.
    X11Window x11;
    if (!x11_window_of(window, x11) || has_window_manager(window)) return;
    XSync(x11.display, False);
    const auto previous = XSetErrorHandler(ignore_x_error);
    XSetInputFocus(x11.display, x11.window, RevertToNone, CurrentTime);
    XSync(x11.display, False);
    XSetErrorHandler(previous);
}

}  // namespace sdl
