#include "tools/capture/video_yuv.h"

#include <algorithm>

namespace {

// BT.601 in the studio range, in 16.16 fixed point: 219 / 255 and 224 / 255 of the full
// range's weights 0.299, 0.587, 0.114.
constexpr int fixed_one = 1 << 16;
constexpr int y_from_r = 16829, y_from_g = 33039, y_from_b = 6416;
constexpr int u_from_r = -9714, u_from_g = -19070, u_from_b = 28784;
constexpr int v_from_r = 28784, v_from_g = -24103, v_from_b = -4681;

// A chroma row is made from the eight picture rows around its own two, as ffmpeg's scaler
// makes it by default: the bicubic filter (B = 0, C = 0.6) stretched to twice its width, its
// weights at distances 0.25, 0.75, 1.25 and 1.75 in 2^14ths (each half sums to 2^13).
constexpr int weight_bits = 14;
constexpr int taps = 8;
constexpr int row_weights[taps] = {-230, -691, 1971, 7142, 7142, 1971, -691, -230};

std::uint8_t luma(const std::uint8_t* pixel) {
    return static_cast<std::uint8_t>((16 * fixed_one + y_from_r * pixel[0] + y_from_g * pixel[1] +
                                      y_from_b * pixel[2] + fixed_one / 2) >>
                                     16);
}

// U and V of each pair of pixels of a row, as twice the pair's mean in 16.16, around 0 (a lone
// last pixel counts twice), kept to 2^-7 of a level (2^8 of the pair's sum in 16.16): so the
// filter's sums fit in 32 bits.
constexpr int kept_shift = 8;
void chroma_of_row(const std::uint8_t* row, int width, int* u, int* v) {
    const int pairs = width / 2;
    for (int cx = 0; cx < pairs; ++cx) {
        const std::uint8_t* left = row + 8 * cx;
        const int r = left[0] + left[4];
        const int g = left[1] + left[5];
        const int b = left[2] + left[6];
        u[cx] = (u_from_r * r + u_from_g * g + u_from_b * b) >> kept_shift;
        v[cx] = (v_from_r * r + v_from_g * g + v_from_b * b) >> kept_shift;
    }
    if (width % 2 != 0) {
        const std::uint8_t* last = row + 8 * pairs;
        u[pairs] =
            (2 * (u_from_r * last[0] + u_from_g * last[1] + u_from_b * last[2])) >> kept_shift;
        v[pairs] =
            (2 * (v_from_r * last[0] + v_from_g * last[1] + v_from_b * last[2])) >> kept_shift;
    }
}

void filter_chroma_row(const int* const rows[taps], int count, std::uint8_t* out) {
    // Back from 2^14 x 2 x 2^16 / 2^8, rounded to the nearest (>> rounds toward minus infinity).
    constexpr int shift = weight_bits + 1 + 16 - kept_shift;
    for (int cx = 0; cx < count; ++cx) {
        int sum = 0;
        for (int k = 0; k < taps; ++k) sum += row_weights[k] * rows[k][cx];
        const int level = 128 + ((sum + (1 << (shift - 1))) >> shift);
        out[cx] = static_cast<std::uint8_t>(std::clamp(level, 0, 255));
    }
}

}  // namespace

std::size_t yuv420_size(int width, int height) {
    const std::size_t chroma_width = static_cast<std::size_t>(width + 1) / 2;
    const std::size_t chroma_height = static_cast<std::size_t>(height + 1) / 2;
    return static_cast<std::size_t>(width) * height + 2 * chroma_width * chroma_height;
}

void rgb0_to_yuv420(const std::uint8_t* rgb0, int width, int height, int first_row, int end_row,
                    std::uint8_t* yuv) {
    first_row = std::max(first_row, 0);
    end_row = std::min(end_row, height);
    if (first_row >= end_row) return;
    const int chroma_width = (width + 1) / 2;
    const int chroma_height = (height + 1) / 2;
    std::uint8_t* y_plane = yuv;
    std::uint8_t* u_plane = y_plane + static_cast<std::ptrdiff_t>(width) * height;
    std::uint8_t* v_plane = u_plane + static_cast<std::ptrdiff_t>(chroma_width) * chroma_height;
    const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(width) * 4;
    for (int y = first_row; y < end_row; ++y) {
        const std::uint8_t* row = rgb0 + y * pitch;
        std::uint8_t* y_row = y_plane + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) y_row[x] = luma(row + 4 * x);
    }
    // Chroma row cy reads picture rows 2cy - 3 to 2cy + 4 (the edge rows standing in beyond
    // the picture), so a changed row changes the chroma rows within two of its own.
    const int first_chroma = std::max((first_row - 4) / 2, 0);
    const int end_chroma = std::min((end_row + 3) / 2 + 1, chroma_height);
    const int first_source = 2 * first_chroma - 3;
    const int sources = 2 * (end_chroma - first_chroma) + taps - 2;
    thread_local std::vector<int> u_rows, v_rows;
    u_rows.resize(static_cast<std::size_t>(sources) * chroma_width);
    v_rows.resize(u_rows.size());
    for (int i = 0; i < sources; ++i) {
        const int y = std::clamp(first_source + i, 0, height - 1);
        chroma_of_row(rgb0 + y * pitch, width, &u_rows[static_cast<std::size_t>(i) * chroma_width],
                      &v_rows[static_cast<std::size_t>(i) * chroma_width]);
    }
    for (int cy = first_chroma; cy < end_chroma; ++cy) {
        const int* u[taps];
        const int* v[taps];
        for (int k = 0; k < taps; ++k) {
            const std::size_t at =
                static_cast<std::size_t>(2 * (cy - first_chroma) + k) * chroma_width;
            u[k] = &u_rows[at];
            v[k] = &v_rows[at];
        }
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(cy) * chroma_width;
        filter_chroma_row(u, chroma_width, u_plane + at);
        filter_chroma_row(v, chroma_width, v_plane + at);
    }
}
