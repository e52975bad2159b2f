// SDL's events, taken on the main thread.
#pragma once

namespace sdl {

// Drains SDL's event queue into the keyboard buffer, the window and the audio output.
void pump_events();

}  // namespace sdl
