// The BIOS keyboard buffer behind platform/pc.h's console calls, shared by the main thread's key
// events and the show's reads, and the break that latches Escape in it.
#pragma once

#include <cstdint>

#include "platform/keyboard_buffer.h"

namespace sdl {

// A stroke goes in as the BIOS would have taken it at `arrival_ms`, the key press's moment (on
// the X server's clock or SDL's, never both).
void push_key_stroke(KeyStroke stroke, std::uint32_t arrival_ms);
bool key_stroke_waiting();
// Window close, Ctrl-C, Ctrl-Break or a signal: every show loop sees Escape from now on.
void request_break();
// A break signal came (safe in a signal handler): the next look at the keyboard sees Escape.
void note_break_signal();
// Turns a break signal noted since into request_break().
void take_break_signal();

}  // namespace sdl
