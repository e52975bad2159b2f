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

// The two loops' state, which they read and write as they go: the main show's frame count and
// what follows from it (the frames into the effect slot, the slot, the scroller's position),
// and the hidden show's visit. Kept here, not in the loops, so that a seek can set it.
struct ShowState {
    std::uint32_t frame_count = 0;  // main-show frames presented; its phase is the low 16 bits
    std::int16_t effect_frames = 0;
    std::int16_t effect_index = 0;
    std::uint32_t scroll_pos = 0;
    bool in_hidden_show = false;
    std::uint32_t hidden_frames = 0;  // frames of this visit presented; its phase likewise
};
extern ShowState show_state;

// Sets the state to the place, in closed form: the same state the loops reach by running there.
void set_show_place(const ShowPlace& place);
ShowPlace current_show_place();
// Between frames: applies the seek the backend asks for, if any; true when it did.
bool take_show_seek();

// The main show: allocates the back buffer, builds the plasma table, sets the palette and runs
// frames until Escape; frees the buffer and returns true. Returns false, having drawn nothing,
// when the back buffer cannot be allocated.
bool run_show();
// The hidden show at show_state's visit, entered from the main show's key step or by a seek;
// returns after its own Escape, or when a seek takes the show back to the main show.
void run_hidden_show();
// One keyboard step of a show loop: when a key waits, reads it (and the scan code after a 0)
// into last_key and returns true; otherwise leaves last_key alone and returns false.
bool poll_key(std::int16_t& last_key);
// The effects of one main-show frame, by slot 0..7 of the schedule.
void draw_effect(std::int16_t effect_index, std::int16_t phase);
