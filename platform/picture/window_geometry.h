// Where the 320 x 200 mode 13h picture goes in a desktop window, and the window's first size.
//
// A VGA monitor stretched the 200 rows over the height of a 4:3 screen, so each pixel was 1.2
// times as tall as wide. The window keeps that shape: the picture takes the largest 4:3
// rectangle that fits, centred, with black bars in the rest, or for integer scaling the largest
// whole multiple of the frame whose pixels come nearest that shape (the scaler's header,
// picture_scaler.h, tells how each scaling fills the rectangle).
#pragma once

#include "platform/pc.h"

namespace sdl {

constexpr int picture_width = mode_13h_width;
constexpr int picture_height = mode_13h_height;
// The shape the picture had on the monitor.
constexpr int picture_aspect_width = 4;
constexpr int picture_aspect_height = 3;

enum class Scaling { sharp, nearest, integer, vga };

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The largest 4:3 rectangle inside a window of the given size, centred.
PixelRect fit_picture_in_window(int window_width, int window_height);

// Where the picture goes in a window of the given size: the 4:3 rectangle, or for `integer`
// the whole multiple of 320 x 200 described above (the 4:3 rectangle when not even 1 x 1 fits).
PixelRect picture_rect_in_window(Scaling scaling, int window_width, int window_height);

// The window size to open with: the largest whole multiple of 320 x 240 that takes no more than
// three quarters of the usable desktop in each direction, at least 320 x 240.
PixelRect default_window_size(int desktop_width, int desktop_height);

}  // namespace sdl
