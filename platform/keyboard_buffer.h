// The BIOS keyboard buffer and the DOS key read on top of it.
//
// A stroke (KeyStroke, platform/pc.h) is the pair the BIOS stores. The BIOS's ring has 16 slots of
// which one always stays free, so 15 strokes wait at most and further strokes are dropped; this
// buffer holds just those 15. The DOS read hands out the character and, after a 0, the scan code on
// the following read.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc.h"

class KeyboardBuffer {
  public:
    static constexpr int capacity = 15;

    // False when the buffer was full and the stroke was dropped.
    bool push(KeyStroke stroke);
    bool available() const;
    std::uint8_t read();  // 0 when nothing waits

    // From now on every read gives Escape and a key is always available: this is how a window
    // close or a signal ends every show loop the way the user's Escape would.
    void latch_escape() { escape_latched_ = true; }

  private:
    std::array<KeyStroke, capacity> strokes_{};
    int head_ = 0;
    int count_ = 0;
    bool scan_pending_ = false;
    std::uint8_t pending_scan_ = 0;
    bool escape_latched_ = false;
};
