// What puts a published frame into the window (main thread): see presenters.cpp.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/picture/frame_mailbox.h"
#include "platform/picture/picture_scaler.h"
#include "platform/sdl/display_settings.h"

namespace sdl {

// Each presenter owns what it made (its renderer, texture, surfaces), never the window.
class Presenter {
  public:
    virtual ~Presenter() = default;
    // False, with a message on standard error, when the window can no longer show a picture.
    virtual bool present(const PublishedFrame& frame) = 0;
    // The window was resized or exposed.
    virtual void window_changed() {}
    // From the next frame on, the picture is scaled so.
    virtual void set_scaling(Scaling scaling) = 0;
    // "surface", "texture" or "shader", for messages.
    virtual const char* name() const = 0;
};

// Our own scaler into the window surface, which SDL hands to the X server or compositor.
std::unique_ptr<Presenter> make_surface_presenter(SDL_Window* window, Scaling scaling);
// The GPU path, on a window made with SDL_WINDOW_OPENGL after ask_for_shader_context: our
// shader, fed the frame's indices and palette, in an OpenGL 3.3 core context; where no such
// context can be had, the picture scaled by PictureScaler as a streaming texture through SDL's
// renderer. Unless the GPU is asked for by name, only when the driver's GL_RENDERER names no
// software rasteriser (gl_functions.h), on every system alike; nullptr otherwise (with a message
// when asked).
void ask_for_shader_context();
// Whether the window is made for the GPU path: asked for by name, or left to choose, when the
// driver that the helper process asked (opengl_probe.h) is no software rasteriser.
bool gpu_path_chosen(const DisplaySettings& settings);
std::unique_ptr<Presenter> make_gpu_presenter(SDL_Window* window, Scaling scaling,
                                              const DisplaySettings& settings);
// The shader presenter in `context` (current, OpenGL 3.3 core), which it then owns; nullptr
// when the shader cannot be made (the context deleted).
std::unique_ptr<Presenter> make_shader_presenter(SDL_Window* window, SDL_GLContext context,
                                                 Scaling scaling, bool asked);

}  // namespace sdl
