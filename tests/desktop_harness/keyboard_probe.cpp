// Keys typed into the intro's window faster than xdotool can type them:
//
//   keyboard_probe key-burst WINDOW COUNT MILLISECONDS [ESCAPE_AFTER_MILLISECONDS]
//       types COUNT keys (each pressed and released) into WINDOW, spread evenly over
//       MILLISECONDS, through the XTEST extension as a real keyboard would; the keys are
//       letters, digits, the space bar, the arrows and F2-F12, never Escape or F1. Given
//       ESCAPE_AFTER_MILLISECONDS, types Escape that long after the burst, as a person would
//   keyboard_probe escape-on-map
//       prints "watching" once it sees every window mapped on the screen, then waits for a
//       window titled "tornpaper" to be mapped and presses Escape in it at once, before the show
//       can have presented its first frame; prints the window's id
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int fail(const std::string& message) {
    std::fprintf(stderr, "keyboard_probe: %s\n", message.c_str());
    return 1;
}

// Focusing a window that is not yet viewable is refused; the caller simply tries again.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

void type_key(Display* display, KeyCode code) {
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
}

std::vector<KeyCode> harmless_keys(Display* display) {
    std::vector<KeySym> symbols;
    for (KeySym s = XK_a; s <= XK_z; ++s) symbols.push_back(s);
    for (KeySym s = XK_0; s <= XK_9; ++s) symbols.push_back(s);
    for (const KeySym s : {XK_space, XK_Up, XK_Down, XK_Left, XK_Right}) symbols.push_back(s);
    for (KeySym s = XK_F2; s <= XK_F12; ++s) symbols.push_back(s);
    std::vector<KeyCode> codes;
    for (const KeySym s : symbols) {
        if (const KeyCode code = XKeysymToKeycode(display, s)) codes.push_back(code);
    }
    return codes;
}

int key_burst(Display* display, Window window, long count, long milliseconds,
              long escape_after_ms) {
    const std::vector<KeyCode> codes = harmless_keys(display);
    if (codes.empty()) return fail("the keyboard map has none of the burst's keys");
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    const auto start = Clock::now();
    const auto span = std::chrono::milliseconds(milliseconds);
    constexpr long keys_per_flush = 50;
    for (long k = 0; k < count; ++k) {
        type_key(display, codes[static_cast<std::size_t>(k) % codes.size()]);
        if ((k + 1) % keys_per_flush == 0) {
            XFlush(display);
            std::this_thread::sleep_until(start + span * (k + 1) / count);
        }
    }
    XSync(display, False);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("typed %ld keys in %.3f s\n", count, seconds);
    if (escape_after_ms >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(escape_after_ms));
        type_key(display, XKeysymToKeycode(display, XK_Escape));
        XSync(display, False);
        std::printf("typed Escape %ld ms later\n", escape_after_ms);
    }
    return 0;
}

bool is_intro_window(Display* display, Window window) {
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return false;
    const bool intro = std::strcmp(name, "tornpaper") == 0;
    XFree(name);
    return intro;
}

int escape_on_map(Display* display) {
    XSetErrorHandler(ignore_x_error);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::printf("watching\n");
    std::fflush(stdout);
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify || !is_intro_window(display, event.xmap.window)) continue;
        const Window window = event.xmap.window;
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        type_key(display, escape);
        XSync(display, False);
        std::printf("%lu\n", window);
        return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    Display* display = XOpenDisplay(nullptr);
    if (!display) return fail("cannot open the display");
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        return fail("the X server has no XTEST extension");
    }
    int status = 2;
    if (command == "key-burst" && (argc == 5 || argc == 6)) {
        status = key_burst(display, std::strtoul(argv[2], nullptr, 0), std::atol(argv[3]),
                           std::atol(argv[4]), argc == 6 ? std::atol(argv[5]) : -1);
    } else if (command == "escape-on-map" && argc == 2) {
        status = escape_on_map(display);
    } else {
        std::fprintf(stderr,
                     "usage: keyboard_probe key-burst WINDOW COUNT MILLISECONDS "
                     "[ESCAPE_AFTER_MILLISECONDS]\n"
                     "       keyboard_probe escape-on-map\n");
    }
    XCloseDisplay(display);
    return status;
}
