// Showing the 320 x 200 mode 13h picture on a desktop window.
//
// A VGA monitor stretched the 200 rows over the height of a 4:3 screen, so each pixel was 1.2
// times as tall as wide. The window keeps that shape: the picture takes the largest 4:3
// rectangle that fits, centred, with black bars in the rest, and every window pixel shows the
// frame pixel under it (nearest neighbour, no blur).
#pragma once

#include <cstdint>
#include <vector>

constexpr int picture_width = 320;
constexpr int picture_height = 200;
// The shape the picture had on the monitor.
constexpr int picture_aspect_width = 4;
constexpr int picture_aspect_height = 3;

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The largest 4:3 rectangle inside a window of the given size, centred.
PixelRect fit_picture_in_window(int window_width, int window_height);

// The window size to open with: the largest whole multiple of 320 x 240 that takes no more than
// three quarters of the usable desktop in each direction, at least 320 x 240.
PixelRect default_window_size(int desktop_width, int desktop_height);

// Nearest-neighbour expansion of a frame of palette indices into 32-bit pixels.
//
// The scaler remembers the colours it last wrote, and redraws only the spans of frame rows whose
// colours changed: most of the paper stays as it is from frame to frame, and the window's
// pixels are by far the largest cost of showing the show.
class PictureScaler {
  public:
    // Writes the frame, through `palette`, into the `width` x `height` pixels at `target`, whose
    // rows are `pitch_bytes` apart, where they differ from what the last call wrote there.
    // Returns the rectangle of target pixels that changed (empty when none did).
    PixelRect scale(const std::uint8_t* frame, const std::uint32_t* palette, std::uint8_t* target,
                    int pitch_bytes, int width, int height);
    // The target no longer holds what the last call wrote (a new surface, a lost texture): the
    // next call writes every pixel.
    void forget_target() { target_valid_ = false; }

  private:
    void lay_out(int width, int height);

    int width_ = 0;
    int height_ = 0;
    bool target_valid_ = false;
    std::vector<std::uint16_t> source_column_;  // frame column shown by each target column
    std::vector<int> first_column_;             // first target column of each frame column, + end
    std::vector<int> first_row_;                // first target row of each frame row, + end
    std::vector<std::uint32_t> shown_;          // the 320 x 200 colours the target holds
};

// The frame row or column shown by target row or column `target` of `target_size`.
constexpr int source_index(int target, int target_size, int source_size) {
    return static_cast<int>(static_cast<std::int64_t>(target) * source_size / target_size);
}
