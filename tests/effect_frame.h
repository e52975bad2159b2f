// A frame of the test's own for the drawing routines to write into: it stands in for the back
// buffer while it lives, every pixel set to `fill` at the start.
#pragma once

#include <cstdint>
#include <vector>

#include "video/frame.h"

class EffectFrame {
  public:
    explicit EffectFrame(std::uint8_t fill = 7) : pixels_(frame_bytes, fill), saved_(back_buffer) {
        back_buffer = pixels_.data();
    }
    ~EffectFrame() { back_buffer = saved_; }
    EffectFrame(const EffectFrame&) = delete;
    EffectFrame& operator=(const EffectFrame&) = delete;

    std::uint8_t at(int x, int y) const { return pixels_[pixel_offset(x, y)]; }
    std::uint8_t& at(int x, int y) { return pixels_[pixel_offset(x, y)]; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  private:
    std::vector<std::uint8_t> pixels_;
    std::uint8_t* saved_;
};
