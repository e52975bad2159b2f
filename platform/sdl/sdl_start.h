// SDL's start and end. SDL is started lazily by the first subsystem that needs it and shut down
// when the last one closes, so no window exists outside mode 13h and nothing is left running
// after the music stops.
#pragma once

namespace sdl {

// Sets SDL's hints, before any subsystem starts (again after each SDL_Quit), and installs the
// break signal handlers. Nothing else sets a hint: SDL's own threads read them unlocked.
void prepare_sdl();
// SDL_Quit once neither the audio output nor the window is open.
void quit_sdl_when_idle();

}  // namespace sdl
