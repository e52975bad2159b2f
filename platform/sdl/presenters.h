// What puts a published frame into the window (main thread): see presenters.cpp.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/sdl/frame_mailbox.h"
#include "platform/sdl/picture_scaler.h"

namespace sdl {

// Each presenter owns what it made (its renderer, texture, surfaces), never the window.
class Presenter {
  public:
    virtual ~Presenter() = default;
    // False, with a message on standard error, when the window can no longer show a picture.
    virtual bool present(const PublishedFrame& frame) = 0;
    // The window was resized or exposed.
    virtual void window_changed() {}
};

// Our own scaler into the window surface, which SDL hands to the X server or compositor.
std::unique_ptr<Presenter> make_surface_presenter(SDL_Window* window, Scaling scaling);
// The GPU path: a streaming texture through SDL's renderer. Unless `asked` for by name, only
// when the machine has a GPU and the renderer SDL picks really uses it; nullptr otherwise (with
// a message when asked).
std::unique_ptr<Presenter> make_texture_presenter(SDL_Window* window, Scaling scaling, bool asked);

}  // namespace sdl
