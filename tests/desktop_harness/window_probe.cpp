// What the desktop's tests need to see of the intro's window and the screen, beyond xdotool:
//
//   window_probe close WINDOW        asks the window to close, as a window manager's close
//                                    button does (WM_DELETE_WINDOW)
//   window_probe check-picture WINDOW X Y WIDTH HEIGHT
//                                    the window shows the background picture scaled into that
//                                    rectangle, nearest neighbour, with black everywhere else
//   window_probe events WINDOW COUNT    waits until the program that owns WINDOW has taken in
//                                    every event sent to it so far, and has then been through
//                                    COUNT - 1 more turns of its event loop (see take_in_events)
//   window_probe frames WINDOW COUNT    as "events WINDOW 1", then waits until COUNT more frames
//                                    have been drawn into WINDOW (see wait_for_frames)
//   window_probe watch-root          prints "watching" once it sees every window created or
//                                    mapped on the screen, then a line for each such event,
//                                    until SIGTERM; it exits when everything the server did
//                                    before the signal has been printed
//   window_probe window-manager-ready
//                                    maps a window of its own and waits until a window
//                                    manager has taken it in (the window is viewable and
//                                    carries the ICCCM state the manager sets), then destroys it
//   window_probe pointer             "hidden" when the pointer shown now has no visible pixel,
//                                    else "shown"
//
// The picture check leaves out what the show draws over the picture at its start: the
// scroller's rows at the top and the plasma panel, where the dot tunnel runs.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets/assets.h"
#include "platform/vga_dac.h"
#include "video/frame.h"

namespace {

using Clock = std::chrono::steady_clock;

// Only bounds a hang: a loaded machine running the sanitizer build is slow, never this slow.
constexpr auto hang_limit = std::chrono::seconds(30);

constexpr int first_row_compared = 52;  // rows above carry the scroller

struct Rgb {
    int red, green, blue;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "window_probe: %s\n", message.c_str());
    return 1;
}

int component(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long top = mask >> shift;
    return static_cast<int>(value * 255 / top);
}

Rgb pixel_at(XImage* image, int x, int y) {
    const unsigned long pixel = XGetPixel(image, x, y);
    return Rgb{component(pixel, image->red_mask), component(pixel, image->green_mask),
               component(pixel, image->blue_mask)};
}

// A grey-ramp entry i of the show's palette, widened from 6 to 8 bits.
int grey_level(int entry) {
    return widen_dac_value(static_cast<std::uint8_t>(entry));
}

int close_window(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

bool x_error_seen = false;
int note_x_error(Display*, XErrorEvent*) {
    x_error_seen = true;
    return 0;
}

bool window_exists(Display* display, Window window) {
    XWindowAttributes attributes{};
    x_error_seen = false;
    const bool found = XGetWindowAttributes(display, window, &attributes) != 0;
    XSync(display, False);
    return found && !x_error_seen;
}

// Waits up to `timeout` for an event on the connection; false when none came.
bool wait_for_event(Display* display, std::chrono::milliseconds timeout) {
    if (XPending(display) > 0) return true;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    return poll(&connection, 1, static_cast<int>(timeout.count())) > 0 && XPending(display) > 0;
}

// A window manager asks a window's owner whether it is still alive with a _NET_WM_PING client
// message, and SDL sends it back to the root window from its event loop. X delivers events in
// order, so an answer means that every event sent before the ping has been taken in; waiting
// for one answer before sending the next ping means a further turn of the loop.
int take_in_events(Display* display, Window window, long count) {
    XSetErrorHandler(note_x_error);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    const auto give_up_at = Clock::now() + hang_limit;
    for (long k = 0; k < count; ++k) {
        // The message carries 32 bits a field.
        const long stamp = static_cast<long>((getpid() & 0x3FF) << 20 | (k & 0xFFFFF));
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = stamp;
        event.xclient.data.l[2] = static_cast<long>(window);
        x_error_seen = false;
        XSendEvent(display, window, False, NoEventMask, &event);
        XSync(display, False);
        if (x_error_seen) return fail("the window is gone");
        for (bool answered = false; !answered;) {
            if (Clock::now() > give_up_at) {
                return fail("no answer after " + std::to_string(k) + " of " +
                            std::to_string(count) + " frames");
            }
            if (!wait_for_event(display, std::chrono::milliseconds(100))) {
                if (!window_exists(display, window)) return fail("the window is gone");
                continue;
            }
            XEvent reply;
            XNextEvent(display, &reply);
            answered = reply.type == ClientMessage && reply.xclient.message_type == protocols &&
                       reply.xclient.data.l[0] == static_cast<long>(ping) &&
                       reply.xclient.data.l[1] == stamp;
        }
    }
    return 0;
}

// Every frame the program presents is drawn into the window, which X reports as damage: one
// report, then none until the probe has looked at it, so each report is at least one more
// frame. A window that is not on the screen (unmapped, minimised) takes no drawing.
int wait_for_frames(Display* display, Window window, long count) {
    int event_base = 0, error_base = 0;
    if (!XDamageQueryExtension(display, &event_base, &error_base)) {
        return fail("the X server has no DAMAGE extension");
    }
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    if (const int status = take_in_events(display, window, 1)) return status;
    XDamageSubtract(display, damage, None, None);  // what was drawn before the events were in
    XSync(display, False);
    const auto give_up_at = Clock::now() + hang_limit;
    for (long k = 0; k < count;) {
        if (Clock::now() > give_up_at) {
            return fail("only " + std::to_string(k) + " of " + std::to_string(count) +
                        " frames were drawn");
        }
        if (!wait_for_event(display, std::chrono::milliseconds(100))) {
            if (!window_exists(display, window)) return fail("the window is gone");
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != event_base + XDamageNotify) continue;
        XDamageSubtract(display, damage, None, None);
        XSync(display, False);
        ++k;
    }
    XDamageDestroy(display, damage);
    return 0;
}

volatile std::sig_atomic_t watch_ended = 0;
void end_watch(int) {
    watch_ended = 1;
}

void print_root_event(Display* display) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify) std::printf("created %lu\n", event.xcreatewindow.window);
    if (event.type == MapNotify) std::printf("mapped %lu\n", event.xmap.window);
}

int watch_root(Display* display) {
    struct sigaction action {};
    action.sa_handler = end_watch;
    sigaction(SIGTERM, &action, nullptr);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("watching\n");
    std::fflush(stdout);
    while (!watch_ended) {
        if (wait_for_event(display, std::chrono::milliseconds(50))) print_root_event(display);
    }
    // The answer to a round trip comes after every event the server sent before it.
    XSync(display, False);
    while (XPending(display) > 0) print_root_event(display);
    return 0;
}

int check_picture(Display* display, Window window, int left, int top, int width, int height) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return fail("no such window");
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return fail("the window cannot be read");
    long compared = 0, wrong_picture = 0, wrong_bars = 0;
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const Rgb seen = pixel_at(image, x, y);
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            if (!inside) {
                if (seen.red || seen.green || seen.blue) ++wrong_bars;
                continue;
            }
            const int column = (x - left) * frame_width / width;
            const int row = (y - top) * frame_height / height;
            const bool in_panel = column >= panel_left && column <= panel_right &&
                                  row >= panel_top && row <= panel_bottom;
            if (row < first_row_compared || in_panel) continue;
            const int level = grey_level(background_picture[row * frame_width + column]);
            ++compared;
            if (seen.red != level || seen.green != level || seen.blue != level) {
                if (wrong_picture == 0) {
                    std::fprintf(stderr, "first difference at (%d, %d): (%d, %d, %d), not %d\n", x,
                                 y, seen.red, seen.green, seen.blue, level);
                }
                ++wrong_picture;
            }
        }
    }
    XDestroyImage(image);
    std::printf(
        "window %dx%d, picture %dx%d at (%d, %d): %ld pixels compared, %ld differ, "
        "%ld bar pixels not black\n",
        attributes.width, attributes.height, width, height, left, top, compared, wrong_picture,
        wrong_bars);
    if (compared == 0) return fail("nothing to compare");
    return wrong_picture == 0 && wrong_bars == 0 ? 0 : 1;
}

// WM_STATE is set by the window manager alone, once it manages the window: 1 is NormalState.
bool managed_normally(Display* display, Window window) {
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, wm_state, 0, 2, False, wm_state, &type,
                                         &format, &items, &after, &data) == Success;
    const bool normal = read && data && format == 32 && items >= 1 &&
                        reinterpret_cast<const long*>(data)[0] == NormalState;
    if (data) XFree(data);
    XWindowAttributes attributes{};
    return normal && XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

// Each step of the window manager's taking in the window comes as an event on it: its reparent
// and map (StructureNotify), its WM_STATE (PropertyNotify) and its becoming visible once the
// frame is mapped (VisibilityNotify). The probe looks again at each.
int window_manager_ready(Display* display) {
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, 0, 0);
    XStoreName(display, window, "window-manager-probe");
    XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask | VisibilityChangeMask);
    XMapWindow(display, window);
    XSync(display, False);
    const auto give_up_at = Clock::now() + hang_limit;
    bool managed = false;
    while (!(managed = managed_normally(display, window))) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(give_up_at - Clock::now());
        if (left.count() <= 0 || !wait_for_event(display, left)) break;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
    XDestroyWindow(display, window);
    XSync(display, False);
    return managed ? 0 : fail("no window manager took in a window");
}

int pointer(Display* display) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) return fail("no cursor image");
    bool visible = false;
    for (int i = 0; i < image->width * image->height; ++i) {
        if ((image->pixels[i] >> 24) != 0) visible = true;
    }
    XFree(image);
    std::printf("%s\n", visible ? "shown" : "hidden");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!((command == "close" && argc == 3) || (command == "check-picture" && argc == 7) ||
          ((command == "events" || command == "frames") && argc == 4) ||
          ((command == "watch-root" || command == "window-manager-ready" || command == "pointer") &&
           argc == 2))) {
        std::fprintf(stderr,
                     "usage: window_probe close WINDOW\n"
                     "       window_probe check-picture WINDOW X Y WIDTH HEIGHT\n"
                     "       window_probe events|frames WINDOW COUNT\n"
                     "       window_probe watch-root|window-manager-ready|pointer\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return fail("cannot open the display");
    int status = 0;
    if (command == "watch-root") {
        status = watch_root(display);
    } else if (command == "window-manager-ready") {
        status = window_manager_ready(display);
    } else if (command == "pointer") {
        status = pointer(display);
    } else {
        const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
        if (command == "close") {
            status = close_window(display, window);
        } else if (command == "events") {
            status = take_in_events(display, window, std::atol(argv[3]));
        } else if (command == "frames") {
            status = wait_for_frames(display, window, std::atol(argv[3]));
        } else {
            status = check_picture(display, window, std::atoi(argv[3]), std::atoi(argv[4]),
                                   std::atoi(argv[5]), std::atoi(argv[6]));
        }
    }
    XCloseDisplay(display);
    return status;
}
