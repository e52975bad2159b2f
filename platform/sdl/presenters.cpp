// The ways to put the picture on the screen. With a real GPU, our shader draws it from the
// frame's 64000 indices and palette (shader_presenter.cpp); where the driver offers no OpenGL
// 3.3 core context, SDL's renderer draws the picture PictureScaler scaled as a streaming
// texture; both present with the monitor's refresh (no tearing). Without a GPU (a software
// rasteriser, as the driver's own GL_RENDERER tells) a GL context alone costs some 80 MB and its
// rasteriser more than the picture is worth, so the picture goes straight into the window
// surface; left to choose, the program asks the driver in a helper process (opengl_probe.h), so
// that without a GPU it never loads one. All three show the same pixels within one level a
// channel.
//
// What each path costs is measured by bench/desktop/measure_desktop.sh; the figures are in
// docs/measurements.md.
#include "platform/sdl/presenters.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/program_info.h"
#include "platform/sdl/gl_functions.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/opengl_probe.h"
#include "platform/sdl/system_window.h"

namespace sdl {
namespace {

void map_palette(const DacPalette& dac, const SDL_PixelFormat* format, std::uint32_t* palette) {
    for (std::size_t i = 0; i < dac.size(); ++i) {
        palette[i] = SDL_MapRGB(format, widen_dac_value(dac[i][0]), widen_dac_value(dac[i][1]),
                                widen_dac_value(dac[i][2]));
    }
}

// Calm's picture in the format's lanes, each pixel as map_palette gives an entry.
void map_calm_picture(const PublishedFrame& frame, const SDL_PixelFormat* format,
                      std::vector<std::uint32_t>& colours) {
    colours.resize(video_memory_bytes);
    const std::uint8_t* picture = frame.calm_picture.data();
    for (std::size_t p = 0; p < video_memory_bytes; ++p, picture += 4) {
        colours[p] = static_cast<std::uint32_t>(picture[0]) << format->Rshift |
                     static_cast<std::uint32_t>(picture[1]) << format->Gshift |
                     static_cast<std::uint32_t>(picture[2]) << format->Bshift | format->Amask;
    }
}

// The frame, or calm's picture of it, scaled into `target` in `format`'s lanes.
PixelRect scale_frame(PictureScaler& scaler, const PublishedFrame& frame,
                      const SDL_PixelFormat* format, std::uint8_t* target, int pitch_bytes,
                      int width, int height) {
    thread_local std::uint32_t palette[256];
    thread_local std::vector<std::uint32_t> calm_colours;
    if (frame.calm) {
        map_calm_picture(frame, format, calm_colours);
        return scaler.scale_colours(calm_colours.data(), target, pitch_bytes, width, height);
    }
    map_palette(frame.palette, format, palette);
    return scaler.scale(frame.pixels.data(), palette, target, pitch_bytes, width, height);
}

// The scaler mixes the four bytes of a pixel alike, so it can write any 32-bit format whose
// red, green and blue are whole bytes; anything else (16-bit, 10-bit deep colour) is drawn
// into a staging surface of such a format, which SDL converts.
bool scaler_can_write(const SDL_PixelFormat* format) {
    const auto whole_byte = [](std::uint32_t mask) {
        return mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u;
    };
    return format->BytesPerPixel == 4 && whole_byte(format->Rmask) && whole_byte(format->Gmask) &&
           whole_byte(format->Bmask);
}

// The phosphor stripes of vga scaling follow red, green and blue wherever the format has them.
void set_colour_lanes(PictureScaler& scaler, const SDL_PixelFormat* format) {
    scaler.set_colour_lanes(format->Rshift / 8, format->Gshift / 8, format->Bshift / 8);
}

// Our own scaler into the window surface, which SDL hands to the X server or compositor.
class SurfacePresenter : public Presenter {
  public:
    SurfacePresenter(SDL_Window* window, Scaling scaling) : window_(window), scaling_(scaling) {
        scaler_.set_scaling(scaling);
    }
    ~SurfacePresenter() override { SDL_FreeSurface(staging_); }

    bool present(const PublishedFrame& frame) override {
        if (!surface_ && !acquire_surface()) return false;
        if (rect_.width <= 0 || rect_.height <= 0) {  // no room for a picture: only black
            if (whole_window_due_) SDL_UpdateWindowSurface(window_);
            whole_window_due_ = false;
            return true;
        }
        SDL_Surface* target = staging_ ? staging_ : surface_;
        set_colour_lanes(scaler_, target->format);
        if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
        const int x = staging_ ? 0 : rect_.x;
        const int y = staging_ ? 0 : rect_.y;
        auto* pixels = static_cast<std::uint8_t*>(target->pixels) +
                       static_cast<std::ptrdiff_t>(y) * target->pitch + x * 4;
        const PixelRect changed = scale_frame(scaler_, frame, target->format, pixels, target->pitch,
                                              rect_.width, rect_.height);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        // Only what changed is converted and sent on: on a desktop most of the paper stays.
        SDL_Rect dirty{rect_.x + changed.x, rect_.y + changed.y, changed.width, changed.height};
        if (staging_ && changed.width > 0) {
            SDL_Rect from{changed.x, changed.y, changed.width, changed.height};
            SDL_BlitSurface(staging_, &from, surface_, &dirty);
        }
        if (whole_window_due_) {
            SDL_UpdateWindowSurface(window_);
            whole_window_due_ = false;
        } else if (changed.width > 0) {
            SDL_UpdateWindowSurfaceRects(window_, &dirty, 1);
        }
        return true;
    }

    // A new size needs a new surface; an exposed window needs its bars sent again.
    void window_changed() override {
        surface_ = nullptr;
        whole_window_due_ = true;
    }

    void set_scaling(Scaling scaling) override {
        scaling_ = scaling;
        scaler_.set_scaling(scaling);
        window_changed();  // the picture's rectangle may move, and the bars with it
    }

    const char* name() const override { return "surface"; }

  private:
    bool acquire_surface() {
        SDL_FreeSurface(staging_);
        staging_ = nullptr;
        surface_ = SDL_GetWindowSurface(window_);
        if (!surface_) {
            say("the window has no surface to draw into: %s", SDL_GetError());
            return false;
        }
        rect_ = picture_rect_in_window(scaling_, surface_->w, surface_->h);
        SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
        if (!scaler_can_write(surface_->format) && rect_.width > 0 && rect_.height > 0) {
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, rect_.width, rect_.height, 32,
                                                      SDL_PIXELFORMAT_RGB888);
            if (!staging_) {
                say("no surface for the picture on this %d-bit screen: %s",
                    surface_->format->BitsPerPixel, SDL_GetError());
                surface_ = nullptr;
                return false;
            }
        }
        scaler_.forget_target();
        whole_window_due_ = true;
        return true;
    }

    SDL_Window* window_;
    Scaling scaling_;
    SDL_Surface* surface_ = nullptr;
    SDL_Surface* staging_ = nullptr;
    PixelRect rect_;
    bool whole_window_due_ = true;
    PictureScaler scaler_;
};

// The scaled picture as a streaming texture of its own size, drawn 1:1 by the GPU and
// presented with the monitor's refresh. Only the changed rectangle is uploaded.
class TexturePresenter : public Presenter {
  public:
    TexturePresenter(SDL_Renderer* renderer, Scaling scaling)
        : renderer_(renderer),
          scaling_(scaling),
          format_(SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888)) {
        scaler_.set_scaling(scaling);
        set_colour_lanes(scaler_, format_);
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer, &info) == 0) {
            max_width_ = info.max_texture_width;
            max_height_ = info.max_texture_height;
        }
    }
    ~TexturePresenter() override {
        SDL_FreeFormat(format_);
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    bool present(const PublishedFrame& frame) override {
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        const PixelRect rect = picture_rect_in_window(scaling_, width, height);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (rect.width <= 0 || rect.height <= 0) {  // no room for a picture: black
            SDL_RenderPresent(renderer_);
            return true;
        }
        // Beyond the largest texture the GPU takes, the picture is scaled to that size and
        // stretched the rest of the way.
        const PixelRect size{0, 0, max_width_ > 0 ? std::min(rect.width, max_width_) : rect.width,
                             max_height_ > 0 ? std::min(rect.height, max_height_) : rect.height};
        if (size != texture_size_ || !texture_) {
            if (!make_texture(size)) return false;
        }
        const int pitch = size.width * 4;
        auto* pixels = reinterpret_cast<std::uint8_t*>(picture_.data());
        const PixelRect changed =
            scale_frame(scaler_, frame, format_, pixels, pitch, size.width, size.height);
        if (changed.width > 0) {
            const SDL_Rect area{changed.x, changed.y, changed.width, changed.height};
            SDL_UpdateTexture(
                texture_, &area,
                pixels + static_cast<std::ptrdiff_t>(changed.y) * pitch + changed.x * 4, pitch);
        }
        const SDL_Rect to{rect.x, rect.y, rect.width, rect.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &to);
        SDL_RenderPresent(renderer_);
        return true;
    }

    void set_scaling(Scaling scaling) override {
        scaling_ = scaling;
        scaler_.set_scaling(scaling);
    }

    const char* name() const override { return "texture"; }

  private:
    bool make_texture(const PixelRect& rect) {
        texture_size_ = rect;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, rect.width, rect.height);
        if (!texture_) {
            say("no %dx%d texture for the picture: %s", rect.width, rect.height, SDL_GetError());
            return false;
        }
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        picture_.assign(static_cast<std::size_t>(rect.width) * rect.height, 0);
        scaler_.forget_target();
        return true;
    }

    SDL_Renderer* renderer_;
    Scaling scaling_;
    SDL_PixelFormat* format_;
    SDL_Texture* texture_ = nullptr;
    PixelRect texture_size_;
    int max_width_ = 0;  // 0: no limit known
    int max_height_ = 0;
    std::vector<std::uint32_t> picture_;  // what the texture holds
    PictureScaler scaler_;
};

std::unique_ptr<Presenter> make_texture_presenter(SDL_Window* window, Scaling scaling, bool asked) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        if (asked) say("no GPU renderer: %s", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<TexturePresenter>(renderer, scaling);
}

// For the tests: what the choice was made on.
void report_driver(const DisplaySettings& settings, const char* driver, bool software,
                   bool remembered = false) {
    if (settings.hold_frame) {
        say("the OpenGL driver is %s%s%s", driver ? driver : "unknown", software ? ", no GPU" : "",
            remembered ? " (as the last start found it)" : "");
    }
}

}  // namespace

bool gpu_path_chosen(const DisplaySettings& settings) {
    if (settings.renderer != Renderer::automatic) return settings.renderer == Renderer::gpu;
    const std::optional<OpenGlDriver> driver = opengl_probe_answer();
    const bool software = answer_names_no_gpu(driver);
    report_driver(settings, driver ? driver->renderer.c_str() : nullptr, software,
                  opengl_answer_remembered());
    return !software;
}

std::unique_ptr<Presenter> make_gpu_presenter(SDL_Window* window, Scaling scaling,
                                              const DisplaySettings& settings) {
    const bool asked = settings.renderer == Renderer::gpu;
    // One context tells whether there is a GPU, on every system alike: the shader's own, or
    // where the driver offers no OpenGL 3.3 core, one of its default kind.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    const bool shader_context = context != nullptr;
    if (!context) {
        if (asked) {
            say("no OpenGL 3.3 context: %s; the GPU gets the scaled picture instead",
                SDL_GetError());
        }
        SDL_GL_ResetAttributes();
        context = SDL_GL_CreateContext(window);
    }
    // Left to choose, the helper has told already; the program's own driver has the last word.
    const char* driver = context ? current_gl_renderer() : nullptr;
    const bool software = is_software_rasteriser(driver);
    if (asked) report_driver(settings, driver, software);
    if (!asked && context) note_program_opengl_driver(shader_context, driver);
    if (!asked && software) {
        if (context) SDL_GL_DeleteContext(context);
        return nullptr;
    }
    if (shader_context) {
        if (auto presenter = make_shader_presenter(window, context, scaling, asked)) {
            return presenter;
        }
    } else if (context) {
        SDL_GL_DeleteContext(context);
    }
    return make_texture_presenter(window, scaling, asked);
}

std::unique_ptr<Presenter> make_surface_presenter(SDL_Window* window, Scaling scaling) {
    // Without a framebuffer of the window's own, the picture the processor scaled reaches the
    // window through SDL's renderer, whichever it has (a software rasteriser's too), at the
    // window's pixels; SDL's stand-in surface would be stretched from its logical size.
    if (!window_has_own_framebuffer()) return make_texture_presenter(window, scaling, true);
    return std::make_unique<SurfacePresenter>(window, scaling);
}

}  // namespace sdl
