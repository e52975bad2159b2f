// The pointer over the window (resting_pointer.cpp), main thread.
#pragma once

namespace sdl {

// Mouse motion shows the pointer; it hides again once the mouse rests.
void note_pointer_moved();
void hide_resting_pointer();

}  // namespace sdl
