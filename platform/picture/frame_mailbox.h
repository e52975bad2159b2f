// Hands complete frames from the show's thread to the thread that puts them on the screen.
//
// The show publishes each frame as its retrace ends and never waits; whenever the monitor is
// ready for a picture, the presenter takes the newest frame published so far. Three slots make
// that possible without either side waiting for the other's copy: one the show writes, one the
// presenter reads, and between them the newest complete frame. A frame the presenter was too
// slow for is simply replaced, as a monitor slower than 70 Hz must drop frames.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "platform/pc.h"
#include "platform/picture/calm_view.h"
#include "platform/vga_dac.h"

namespace sdl {

struct PublishedFrame {
    std::uint64_t number = 0;  // 1 for the first frame after a reset, then counting on
    std::array<std::uint8_t, video_memory_bytes> pixels{};
    DacPalette palette{};  // the DAC as it stood when the frame was complete
    // Whether calm shows the frame, and then its picture (calm_view.h); screenshots keep saving
    // the frame itself.
    bool calm = false;
    std::array<std::uint8_t, calm::picture_bytes> calm_picture{};
};

class FrameMailbox {
  public:
    // Show side: copies the frame with its palette and makes it the newest; with `calm`, what
    // that view shows of it too.
    void publish(const std::uint8_t* pixels, const DacPalette& palette,
                 calm::CalmView* calm = nullptr);

    // Show side: how many frames were published since the last reset.
    std::uint64_t published() const { return published_; }

    // Presenter side: the newest frame if it is newer than the last one taken, else nullptr.
    // What it points to stays unchanged until the next take.
    const PublishedFrame* take_newest();
    // The frame taken last (to draw again after a window change), or nullptr.
    const PublishedFrame* last_taken() const { return taken_any_ ? &slots_[reading_] : nullptr; }

    // A new picture begins (mode 13h set again): nothing is waiting or taken, numbers restart.
    // Neither side may be using the mailbox meanwhile.
    void reset();

  private:
    std::array<PublishedFrame, 3> slots_;
    int writing_ = 0;  // the show's own
    int ready_ = 1;    // shared, under mutex_
    int reading_ = 2;  // the presenter's own
    bool ready_is_new_ = false;
    bool taken_any_ = false;
    std::uint64_t published_ = 0;
    std::mutex mutex_;
};

}  // namespace sdl
