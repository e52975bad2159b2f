// Whether a PC's keyboard buffer had room for a key stroke at the moment the key went down.
//
// A PC's BIOS stores each stroke the moment its key goes down, and drops it when 15 wait; the
// show takes one stroke a frame. A desktop hands its key events to the program later, and
// under load many at once: dropping what does not fit at that moment would drop by the moment
// of delivery, and an Escape typed well after a flood of keys would go with the flood. So the
// strokes that would have been waiting are counted on the clock the key events carry, with
// the show taking one at each frame in between, and a stroke is dropped only when 15 would
// have been waiting as it came. (The page needs none of this: its key events and its show
// share one thread, see platform/web/web_keys.cpp.)
#pragma once

#include <cstdint>

class KeyArrivals {
  public:
    // `arrival_ms` is on the events' clock, in milliseconds, which wraps after 2^32; a moment
    // before the previous arrival counts as that moment.
    bool admit(std::uint32_t arrival_ms);

  private:
    bool started_ = false;
    std::uint32_t previous_ms_ = 0;
    std::uint64_t elapsed_ms_ = 0;  // from the first arrival to the previous one
    int waiting_ = 0;
};
