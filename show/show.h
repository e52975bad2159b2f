// The two frame loops and their keyboard step.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// Key codes as poll_key forms them: an ordinary key is its character, an extended key
// 256 + its scan code.
constexpr std::int16_t key_escape = key_stroke::escape.ascii;
constexpr std::int16_t extended_key_code(std::uint8_t scan) {
    return static_cast<std::int16_t>(256 + scan);
}

// The function key that opens the hidden show.
constexpr std::int16_t hidden_show_key = extended_key_code(scan_code::f1);

// The main show: allocates the back buffer, builds the plasma table, sets the palette and runs
// frames until Escape; frees the buffer and returns true. Returns false, having drawn nothing,
// when the back buffer cannot be allocated.
bool run_show();
// The hidden show, entered from the main show's key step; returns after its own Escape.
void run_hidden_show();
// One keyboard step of a show loop: when a key waits, reads it (and the scan code after a 0)
// into last_key and returns true; otherwise leaves last_key alone and returns false.
bool poll_key(std::int16_t& last_key);
// The effects of one main-show frame, by slot 0..7 of the schedule.
void draw_effect(std::int16_t effect_index, std::int16_t phase);
