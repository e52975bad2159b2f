// What the end-to-end tests need beyond xdotool:
//
//   e2e_probe close WINDOW           asks the window to close, as a window manager's close
//                                    button does (WM_DELETE_WINDOW)
//   e2e_probe check-picture WINDOW X Y WIDTH HEIGHT
//                                    the window shows the background picture scaled into that
//                                    rectangle, nearest neighbour, with black everywhere else
//
// The picture check leaves out what the show draws over the picture at its start: the
// scroller's rows at the top and the plasma panel, where the dot tunnel runs.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets/assets.h"
#include "platform/vga_dac.h"
#include "video/frame.h"

namespace {

constexpr int first_row_compared = 52;  // rows above carry the scroller

struct Rgb {
    int red, green, blue;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "e2e_probe: %s\n", message.c_str());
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
int grey_level(int entry) { return widen_dac_value(static_cast<std::uint8_t>(entry)); }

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
                    std::fprintf(stderr, "first difference at (%d, %d): (%d, %d, %d), not %d\n",
                                 x, y, seen.red, seen.green, seen.blue, level);
                }
                ++wrong_picture;
            }
        }
    }
    XDestroyImage(image);
    std::printf("window %dx%d, picture %dx%d at (%d, %d): %ld pixels compared, %ld differ, "
                "%ld bar pixels not black\n",
                attributes.width, attributes.height, width, height, left, top, compared,
                wrong_picture, wrong_bars);
    if (compared == 0) return fail("nothing to compare");
    return wrong_picture == 0 && wrong_bars == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!((command == "close" && argc == 3) || (command == "check-picture" && argc == 7))) {
        std::fprintf(stderr, "usage: e2e_probe close WINDOW\n"
                             "       e2e_probe check-picture WINDOW X Y WIDTH HEIGHT\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return fail("cannot open the display");
    const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    const int status =
        command == "close"
            ? close_window(display, window)
            : check_picture(display, window, std::atoi(argv[3]), std::atoi(argv[4]),
                            std::atoi(argv[5]), std::atoi(argv[6]));
    XCloseDisplay(display);
    return status;
}
