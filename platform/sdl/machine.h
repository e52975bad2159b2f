// The desktop PC behind platform/pc.h (machine.cpp): SDL's start and end, the keyboard buffer,
// the events, the DAC and the retrace clock.
//
// SDL is started lazily by the first subsystem that needs it and shut down when the last one
// closes, so no window exists outside mode 13h and nothing is left running after the music
// stops.
#pragma once

#include <cstdint>

#include "platform/keyboard_buffer.h"
#include "platform/vga_dac.h"

namespace sdl {

// Sets SDL's hints, before any subsystem starts (again after each SDL_Quit), and installs the
// break signal handlers. Nothing else sets a hint: SDL's own threads read them unlocked.
void prepare_sdl();
// SDL_Quit once neither the audio output nor the window is open.
void quit_sdl_when_idle();

// The BIOS buffer, shared by the main thread's key events and the show's reads. A stroke goes
// in as the BIOS would have taken it at `arrival_ms`, the key press's moment (on the X server's
// clock or SDL's, never both).
void push_key_stroke(KeyStroke stroke, std::uint32_t arrival_ms);
bool key_stroke_waiting();
// Window close, Ctrl-C, Ctrl-Break or a signal: every show loop sees Escape from now on.
void request_break();
// Drains SDL's event queue into the keyboard buffer, the window and the audio output.
void pump_events();

// The DAC as the show's port writes left it (the show's thread).
const DacPalette& dac_palette();
// Retraces are counted from now on: the mode switch starts the monitor's timing afresh.
void restart_retrace_clock();

}  // namespace sdl
