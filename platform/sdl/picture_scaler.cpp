/*
 * Places the 4:3 picture in a window and expands palette frames into it, rewriting only what
 * changed. A new target size first rebuilds the tables that map target pixels to frame pixels and
 * back. Each frame row is then compared, as colours, with what was last written, so a palette
 * change counts as much as a changed index. The span from the first to the last difference is
 * drawn once and copied down the target rows that show it. The caller must keep the target's
 * contents between calls, or call forget_target.
 */
#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

PixelRect fit_picture_in_window(int window_width, int window_height) {
    PixelRect rect;
    if (window_width <= 0 || window_height <= 0) return rect;
    // Compares width / height with 4 / 3 by cross-multiplying, in 64 bits against overflow. For
    // 1920 x 1080, 5760 >= 4320, so the picture is 4320 / 3 = 1440 wide with x = 240. Rounding
    // down can leave a side of 0: a 1 x 1 window gets height 3 / 4 = 0.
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

PixelRect default_window_size(int desktop_width, int desktop_height) {
    constexpr int unit_width = picture_width;
    constexpr int unit_height = picture_width * picture_aspect_height / picture_aspect_width;
    // For 1920 x 1080, 1440 / 320 = 4 and 810 / 240 = 3, so the scale is 3 and the window 960 x
    // 720.
    const int scale = std::max(
        1, std::min(desktop_width * 3 / 4 / unit_width, desktop_height * 3 / 4 / unit_height));
    return PixelRect{0, 0, unit_width * scale, unit_height * scale};
}

void PictureScaler::lay_out(int width, int height) {
    width_ = width;
    height_ = height;
    source_column_.resize(static_cast<std::size_t>(width));
    // The extra entry holds the target's width, so the end of column c is always entry c + 1, even
    // for the last one.
    first_column_.assign(picture_width + 1, width);
    // Going from right to left, the last write to a frame column's entry is its leftmost target
    // pixel.
    for (int x = width - 1; x >= 0; --x) {
        const int column = source_index(x, width, picture_width);
        source_column_[x] = static_cast<std::uint16_t>(column);
        first_column_[column] = x;
    }
    first_row_.assign(picture_height + 1, height);
    for (int y = height - 1; y >= 0; --y) first_row_[source_index(y, height, picture_height)] = y;
    // A frame column or row too narrow to own a target pixel starts where the next one does.
    for (int c = picture_width - 1; c >= 0; --c)
        first_column_[c] = std::min(first_column_[c], first_column_[c + 1]);
    // From the end backwards, so a run of rows without pixels takes the next real start. At height
    // 100, row 1 gets row 2's start, 1, and its range is empty.
    for (int r = picture_height - 1; r >= 0; --r)
        first_row_[r] = std::min(first_row_[r], first_row_[r + 1]);
    shown_.assign(static_cast<std::size_t>(picture_width) * picture_height, 0);
    target_valid_ = false;
}

PixelRect PictureScaler::scale(const std::uint8_t* frame, const std::uint32_t* palette,
                               std::uint8_t* target, int pitch_bytes, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    if (width != width_ || height != height_) lay_out(width, height);
    const bool redraw_all = !target_valid_;
    target_valid_ = true;

    int changed_left = width, changed_right = 0, changed_top = height, changed_bottom = 0;
    for (int r = 0; r < picture_height; ++r) {
        const std::uint8_t* source = frame + r * picture_width;
        std::uint32_t* shown = shown_.data() + r * picture_width;
        // The span of this frame row whose colours differ from what the target shows.
        int first = picture_width, last = -1;
        for (int c = 0; c < picture_width; ++c) {
            const std::uint32_t colour = palette[source[c]];
            if (redraw_all || colour != shown[c]) {
                // Remembered even when this row or column owns no target pixel; the checks below
                // then skip the drawing.
                shown[c] = colour;
                first = std::min(first, c);
                last = c;
            }
        }
        const int row_begin = first_row_[r];
        const int row_end = first_row_[r + 1];
        if (last < 0 || row_begin == row_end) continue;
        const int x_begin = first_column_[first];
        const int x_end = first_column_[last + 1];
        if (x_begin == x_end) continue;

        auto* row = reinterpret_cast<std::uint32_t*>(
            target + static_cast<std::ptrdiff_t>(row_begin) * pitch_bytes);
        // Unchanged pixels inside the span are written again, from the colours remembered for
        // them.
        for (int x = x_begin; x < x_end; ++x) row[x] = shown[source_column_[x]];
        const std::size_t span_bytes =
            static_cast<std::size_t>(x_end - x_begin) * sizeof(std::uint32_t);
        for (int y = row_begin + 1; y < row_end; ++y) {
            auto* copy = target + static_cast<std::ptrdiff_t>(y) * pitch_bytes;
            std::memcpy(copy + x_begin * 4, row + x_begin, span_bytes);
        }
        changed_left = std::min(changed_left, x_begin);
        changed_right = std::max(changed_right, x_end);
        changed_top = std::min(changed_top, row_begin);
        changed_bottom = std::max(changed_bottom, row_end);
    }
    // Still at their starting values, width and 0, when no row was drawn.
    if (changed_left >= changed_right) return {};
    return PixelRect{changed_left, changed_top, changed_right - changed_left,
                     changed_bottom - changed_top};
}
