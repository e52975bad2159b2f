// The ways to put the picture on the screen. With a real GPU, our shader draws it from the
// frame's 64000 indices and palette (shader_presenter.cpp); where the driver offers no OpenGL
// 3.3 core context, SDL's renderer draws the picture PictureScaler scaled as a streaming
// texture; both present with the monitor's refresh (no tearing). Without a GPU (a software
// rasteriser, a virtual X server) a GL context alone costs some 80 MB and its rasteriser more
// than the picture is worth, so the picture goes straight into the window surface. All three
// show the same pixels within one level a channel.
//
// What each costs, measured by bench/desktop/measure_desktop.sh on Xvfb, sharp scaling, on a
// busy 15-core machine. The GPU paths ran on Mesa's llvmpipe: their processor figure is the
// software rasteriser doing the GPU's work, on every core it finds, and halves or doubles with
// the machine's load; the program's own part of the shader path is the 65 KB it hands on.
//
//   path      window          bytes handed on a frame   processor (% of one core)
//   surface    960 x 720      2.2 MB (changed spans)      8
//   surface   3840 x 2160     20 MB                      15
//   texture    960 x 720      2.2 MB                     75
//   texture   3840 x 2160     20 MB                     111 (16 frames a second)
//   shader     960 x 720      65024 (indices, palette)  240 (llvmpipe shading)
//   shader    3840 x 2160     65024                     227 (9 frames a second)
//
// vga scaling full screen at 3840 x 2160, beside sharp in the same run: the surface path 20.8
// against 10.2 (each target row its own light, so no row is a copy of the one above), the
// shader path the same 65024 bytes a frame.
#include "platform/sdl/presenters.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/program_info.h"

namespace sdl {
namespace {

void map_palette(const DacPalette& dac, const SDL_PixelFormat* format, std::uint32_t* palette) {
    for (std::size_t i = 0; i < dac.size(); ++i) {
        palette[i] = SDL_MapRGB(format, widen_dac_value(dac[i][0]), widen_dac_value(dac[i][1]),
                                widen_dac_value(dac[i][2]));
    }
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
        map_palette(frame.palette, target->format, palette_);
        set_colour_lanes(scaler_, target->format);
        if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
        const int x = staging_ ? 0 : rect_.x;
        const int y = staging_ ? 0 : rect_.y;
        auto* pixels = static_cast<std::uint8_t*>(target->pixels) +
                       static_cast<std::ptrdiff_t>(y) * target->pitch + x * 4;
        const PixelRect changed = scaler_.scale(frame.pixels.data(), palette_, pixels,
                                                target->pitch, rect_.width, rect_.height);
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
            std::fprintf(stderr, "%s: the window has no surface to draw into: %s\n", program_name,
                         SDL_GetError());
            return false;
        }
        rect_ = picture_rect_in_window(scaling_, surface_->w, surface_->h);
        SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
        if (!scaler_can_write(surface_->format) && rect_.width > 0 && rect_.height > 0) {
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, rect_.width, rect_.height, 32,
                                                      SDL_PIXELFORMAT_RGB888);
            if (!staging_) {
                std::fprintf(stderr, "%s: no surface for the picture on this %d-bit screen: %s\n",
                             program_name, surface_->format->BitsPerPixel, SDL_GetError());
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
    std::uint32_t palette_[256] = {};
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
        map_palette(frame.palette, format_, palette_);
        const int pitch = size.width * 4;
        auto* pixels = reinterpret_cast<std::uint8_t*>(picture_.data());
        const PixelRect changed =
            scaler_.scale(frame.pixels.data(), palette_, pixels, pitch, size.width, size.height);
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
            std::fprintf(stderr, "%s: no %dx%d texture for the picture: %s\n", program_name,
                         rect.width, rect.height, SDL_GetError());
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
    std::uint32_t palette_[256] = {};
};

}  // namespace

bool is_software_rasteriser(std::string_view gl_renderer) {
    for (const std::string_view name : {"llvmpipe", "softpipe", "Software", "SWR"}) {
        if (gl_renderer.find(name) != std::string_view::npos) return true;
    }
    return false;
}

bool worth_trying_gpu(bool asked) {
    return asked || std::filesystem::exists("/dev/dri");  // else GL is not even loaded
}

std::unique_ptr<Presenter> make_texture_presenter(SDL_Window* window, Scaling scaling, bool asked) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        if (asked) std::fprintf(stderr, "%s: no GPU renderer: %s\n", program_name, SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    if (!asked && std::string_view(info.name).starts_with("opengl")) {
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int gl_renderer_name = 0x1F01;  // GL_RENDERER
        const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = get_string ? get_string(gl_renderer_name) : nullptr;
        if (!name || is_software_rasteriser(reinterpret_cast<const char*>(name))) {
            SDL_DestroyRenderer(renderer);
            return nullptr;
        }
    }
    return std::make_unique<TexturePresenter>(renderer, scaling);
}

std::unique_ptr<Presenter> make_surface_presenter(SDL_Window* window, Scaling scaling) {
    return std::make_unique<SurfacePresenter>(window, scaling);
}

}  // namespace sdl
