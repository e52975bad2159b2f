// Calm: the picture shown with its flashes held down, for viewers who are sensitive to them.
//
// Each pixel's light is followed by the general and red flash rules of WCAG 2.3.1
// (light_swings.h), as the flash analyser follows it. A pixel that has just completed a
// transition of one kind may not complete another of that kind for `calm_swing_frames`
// frames, nor a sixth within one second (71 frames) of the first of the five before it, so that
// no pixel flashes more than twice a second: until it may, it moves towards the frame's colour
// only as far as it can without completing one (in sixteenths of the way, in 8-bit sRGB), and
// then goes on. Everything else shows as the frame has it: a still picture, a slow drift, a
// small change are untouched, and a pixel that swings back and forth quickly is seen to swing
// more slowly. docs/flashes.md gives the measured result and why these figures.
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
constexpr int calm_swing_frames = 8;
// And at most this many transitions of a kind in any one-second window of 71 frames.
constexpr int calm_swings_a_second = 5;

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
    struct Swings {
        flashes::PixelSwing general;
        flashes::PixelSwing red;
    };
    // The frames of a pixel's last transitions of one kind, newest at `newest`.
    struct Recent {
        std::uint32_t frames[calm_swings_a_second] = {};
        std::uint8_t newest = 0;
        bool may_swing(std::uint32_t frame, std::uint32_t wait) const;
        void swung(std::uint32_t frame);
    };
    struct Pixel {
        Swings swings;
        Recent general, red;
    };
    std::uint32_t swing_frames_;
    std::vector<Pixel> pixels_;
    std::uint32_t frame_ = 0;          // counted on from far enough after every frame of `Recent`'s
    std::vector<std::uint8_t> shown_;  // the picture shown last, as `picture` has it
    bool fresh_ = true;
};

}  // namespace calm
