/*
 * Fits the picture into a window, proposes a window size for a desktop, and turns palette-indexed
 * frames into 32-bit pixels at a given size. Scaling repeats or skips source pixels without
 * blending. The scaler keeps its column map between calls, so one object must not serve two
 * threads at once.
 */
#include "platform/picture_scaler.h"

#include <algorithm>
#include <cstring>

PixelRect fit_picture_in_window(int window_width, int window_height) {
    PixelRect rect;
    if (window_width <= 0 || window_height <= 0) return rect;
    // Cross-multiplying compares the two shapes without fractions, in 64 bits so the products
    // cannot overflow int. Equal shapes leave no bars.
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
    // The largest whole multiple within three quarters of the desktop both ways, but at least 1 on
    // a small one.
    const int scale = std::max(1, std::min(desktop_width * 3 / 4 / unit_width,
                                           desktop_height * 3 / 4 / unit_height));
    return PixelRect{0, 0, unit_width * scale, unit_height * scale};
}

void PictureScaler::scale(const std::uint8_t* frame, const std::uint32_t* palette,
                          std::uint8_t* target, int pitch_bytes, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // The map depends on width alone.
    if (source_column_.size() != static_cast<std::size_t>(width)) {
        source_column_.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            source_column_[x] = static_cast<std::uint16_t>(source_index(x, width, picture_width));
        }
    }
    const std::size_t row_bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    int previous_source_row = -1;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = target + static_cast<std::ptrdiff_t>(y) * pitch_bytes;
        const int source_row = source_index(y, height, picture_height);
        // When enlarging, neighbouring rows share a source row, and copying the row above saves
        // the palette lookups. The initial -1 keeps row 0 from reading before target.
        if (source_row == previous_source_row) {
            std::memcpy(row, row - pitch_bytes, row_bytes);
            continue;
        }
        const std::uint8_t* source = frame + source_row * picture_width;
        auto* pixels = reinterpret_cast<std::uint32_t*>(row);
        for (int x = 0; x < width; ++x) pixels[x] = palette[source[source_column_[x]]];
        previous_source_row = source_row;
    }
}
