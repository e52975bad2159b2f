#include "platform/picture/window_geometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace sdl {

PixelRect fit_picture_in_window(int window_width, int window_height) {
    PixelRect rect;
    if (window_width <= 0 || window_height <= 0) return rect;
    const auto wide = static_cast<std::int64_t>(window_width) * picture_aspect_height;
    const auto tall = static_cast<std::int64_t>(window_height) * picture_aspect_width;
    if (wide >= tall) {  // bars left and right
        rect.height = window_height;
        rect.width = static_cast<int>(tall / picture_aspect_height);
    } else {  // bars above and below
        rect.width = window_width;
        rect.height = static_cast<int>(wide / picture_aspect_width);
    }
    rect.x = (window_width - rect.width) / 2;
    rect.y = (window_height - rect.height) / 2;
    return rect;
}

PixelRect picture_rect_in_window(Scaling scaling, int window_width, int window_height) {
    if (scaling != Scaling::integer) return fit_picture_in_window(window_width, window_height);
    // The tallest whole multiple of the rows that fits, then the column multiple that brings
    // the pixel's height to width nearest 1.2 (of two equally near, the wider).
    const int rows = window_height / picture_height;
    const int most_columns = window_width / picture_width;
    if (rows < 1 || most_columns < 1) return fit_picture_in_window(window_width, window_height);
    // A pixel's height to width on the monitor, tall / wide: 960 / 800, that is 1.2.
    constexpr int tall = picture_width * picture_aspect_height;
    constexpr int wide = picture_height * picture_aspect_width;
    int columns = 1;
    for (int c = 1; c <= most_columns; ++c) {
        // |rows / c - tall / wide| compared as |wide * rows - tall * c| / c, cross-multiplied.
        const auto off = [&](int k) { return std::abs(wide * rows - tall * k); };
        if (static_cast<std::int64_t>(off(c)) * columns <=
            static_cast<std::int64_t>(off(columns)) * c) {
            columns = c;
        }
    }
    PixelRect rect{0, 0, columns * picture_width, rows * picture_height};
    rect.x = (window_width - rect.width) / 2;
    rect.y = (window_height - rect.height) / 2;
    return rect;
}

PixelRect default_window_size(int desktop_width, int desktop_height) {
    constexpr int unit_width = picture_width;
    constexpr int unit_height = picture_width * picture_aspect_height / picture_aspect_width;
    const int scale = std::max(
        1, std::min(desktop_width * 3 / 4 / unit_width, desktop_height * 3 / 4 / unit_height));
    return PixelRect{0, 0, unit_width * scale, unit_height * scale};
}

}  // namespace sdl
