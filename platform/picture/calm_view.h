// Calm: the picture shown with its flashes held down, for viewers who are sensitive to them.
//
// Each pixel's light is followed by the general and red flash rules of WCAG 2.3.1
// (light_swings.h), as the flash analyser follows it. A pixel that has just completed a
// transition of one kind may not complete another of that kind for `calm_swing_frames`
// frames: until then it moves towards the frame's colour only as far as it can without
// completing one (in sixteenths of the way, in 8-bit sRGB), and then goes on. Everything
// else shows as the frame has it: a still picture, a slow drift, a small change are untouched,
// and a pixel that swings back and forth quickly is seen to swing more slowly. As no pixel can
// complete two transitions of a kind within that many frames, no part of the picture can
// complete them faster together: docs/flashes.md gives the reasoning and the measured result.
//
// The function is portable C++ with no system calls; the desktop, the capture tool and the
// page's WebAssembly run this same code, and give the same colours on every system (the
// arithmetic is IEEE double and integers, with no library mathematics).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc.h"
#include "platform/picture/light_swings.h"

namespace calm {

// After a transition a pixel waits this many frames before its next of the same kind.
constexpr int calm_swing_frames = 16;

// The true-colour picture: 320 x 200 pixels of four bytes each, red, green, blue (8-bit sRGB,
// the DAC's 6-bit values widened as widen_dac_value does) and 255, row by row from the top
// left: an RGBA8 texture's or a canvas ImageData's layout.
constexpr std::size_t picture_bytes = video_memory_bytes * 4;

class CalmView {
  public:
    // As after reset(). `swing_frames` other than calm_swing_frames only to measure the choice
    // (bench/calm_look.cpp).
    explicit CalmView(int swing_frames = calm_swing_frames);

    // Forgets every frame seen: the next frame is shown exactly as it is (its colours through
    // the palette), and no pixel waits. A run that starts at a moment other than the show's
    // first frame (a seek) calls this, so that calm shows the same from there on every channel.
    void reset();

    // The next frame shown, 64000 palette indices with the DAC as it stood when the frame was
    // complete: writes the colours calm shows of it into `picture` (picture_bytes). Call it for
    // every frame presented, in order, whether or not it reaches the screen, so that what is
    // shown is the same on every channel.
    void show(const std::uint8_t* indices, const DacPalette& palette, std::uint8_t* picture);

  private:
    struct Pixel {
        flashes::PixelSwing general;
        flashes::PixelSwing red;
        std::uint8_t general_wait = 0;  // frames left before it may complete a general transition
        std::uint8_t red_wait = 0;
    };
    std::uint8_t swing_frames_;
    std::vector<Pixel> pixels_;
    std::vector<std::uint32_t> shown_;  // red | green << 8 | blue << 16 of each pixel
    bool fresh_ = true;
};

}  // namespace calm
