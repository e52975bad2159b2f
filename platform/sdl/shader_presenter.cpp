// The GPU path with our own shader: each frame only the 64000 indices and the palette go to the
// GPU (GlPicture), which looks the colours up and scales the picture to the window by
// PictureScaler's rules, presented with the monitor's refresh.
//
// The context is OpenGL 3.3 core, the shaders GLSL 3.30: every GPU of the last ten years and
// more runs it (Intel since 2012's Ivy Bridge, AMD's and Nvidia's since 2010, Mesa's drivers
// and its software rasteriser on Linux), on Linux and Windows alike, and its language is the
// desktop twin of WebGL2's GLSL ES 3.00, so the page's shaders are the same source.
#include <string>
#include <string_view>

#include "base/program_info.h"
#include "platform/sdl/gl_picture.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/presenters.h"

namespace sdl {
namespace {

class ShaderPresenter : public Presenter {
  public:
    ShaderPresenter(SDL_Window* window, SDL_GLContext context, const GlFunctions& gl,
                    Scaling scaling)
        : window_(window), context_(context), gl_(gl), scaling_(scaling) {}
    ~ShaderPresenter() override {
        SDL_GL_MakeCurrent(window_, context_);
        picture_.destroy();
        SDL_GL_DeleteContext(context_);
    }

    bool create(std::string& error) { return picture_.create(gl_, error); }

    bool present(const PublishedFrame& frame) override {
        // A frame drawn again (the window changed) is on the GPU already.
        if (&frame != uploaded_ || frame.number != uploaded_number_) {
            if (frame.calm) {
                picture_.upload_colours(frame.calm_picture.data());
            } else {
                picture_.upload(frame.pixels.data(), frame.palette);
            }
            uploaded_ = &frame;
            uploaded_number_ = frame.number;
        }
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        picture_.draw(scaling_, picture_rect_in_window(scaling_, width, height), width, height);
        SDL_GL_SwapWindow(window_);
        return true;
    }

    void set_scaling(Scaling scaling) override { scaling_ = scaling; }

    const char* name() const override { return "shader"; }

  private:
    SDL_Window* window_;
    SDL_GLContext context_;
    GlFunctions gl_;
    Scaling scaling_;
    GlPicture picture_;
    const PublishedFrame* uploaded_ = nullptr;
    std::uint64_t uploaded_number_ = 0;
};

}  // namespace

void ask_for_shader_context() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // a flat picture needs no depth buffer
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

std::unique_ptr<Presenter> make_shader_presenter(SDL_Window* window, SDL_GLContext context,
                                                 Scaling scaling, bool asked) {
    const auto refused = [&](const std::string& why) -> std::unique_ptr<Presenter> {
        if (asked) {
            say("%s; the GPU gets the scaled picture instead", why.c_str());
        }
        return nullptr;
    };
    GlFunctions gl;
    std::string error;
    if (!load_gl_functions(gl, error)) {
        SDL_GL_DeleteContext(context);
        return refused(error);
    }
    // The monitor's refresh paces the swaps; where the driver cannot, frames still come at the
    // show's own pace, woken by the show.
    SDL_GL_SetSwapInterval(1);
    auto presenter = std::make_unique<ShaderPresenter>(window, context, gl, scaling);
    if (!presenter->create(error)) return refused(error);
    return presenter;
}

}  // namespace sdl
