// Mode 13h on a desktop: a window that shows each presented frame through the DAC.
//
// Two ways to put the picture on the screen. With a real GPU, a 320 x 200 texture is drawn
// into the window by the GPU, which costs next to nothing even full screen on a 4K monitor.
// Without one (a software rasteriser, a virtual X server) a GL context alone costs some 80 MB
// and its rasteriser most of a core, so the picture is scaled by PictureScaler straight into
// the window surface, which costs a few per cent of a core at the default size.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/pc.h"
#include "platform/picture_scaler.h"
#include "platform/sdl/sdl_pc.h"

namespace sdl_pc {
namespace {

void map_palette(const DacPalette& dac, const SDL_PixelFormat* format, std::uint32_t* palette) {
    for (std::size_t i = 0; i < dac.size(); ++i) {
        palette[i] = SDL_MapRGB(format, widen_dac_value(dac[i][0]), widen_dac_value(dac[i][1]),
                                widen_dac_value(dac[i][2]));
    }
}

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void present(const std::uint8_t* frame, const DacPalette& dac) = 0;
    virtual void window_changed() {}
};

// Our own scaler into the window surface, which SDL hands to the X server or compositor.
class SurfacePresenter : public Presenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
    ~SurfacePresenter() override { SDL_FreeSurface(staging_); }

    void present(const std::uint8_t* frame, const DacPalette& dac) override {
        if (!surface_ && !acquire_surface()) return;
        SDL_Surface* target = staging_ ? staging_ : surface_;
        map_palette(dac, target->format, palette_);
        if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
        const int x = staging_ ? 0 : rect_.x;
        const int y = staging_ ? 0 : rect_.y;
        auto* pixels = static_cast<std::uint8_t*>(target->pixels) +
                       static_cast<std::ptrdiff_t>(y) * target->pitch + x * 4;
        const PixelRect changed =
            scaler_.scale(frame, palette_, pixels, target->pitch, rect_.width, rect_.height);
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
    }

    // A new size needs a new surface; an exposed window needs its bars sent again.
    void window_changed() override {
        surface_ = nullptr;
        whole_window_due_ = true;
    }

private:
    bool acquire_surface() {
        surface_ = SDL_GetWindowSurface(window_);
        if (!surface_) return false;
        rect_ = fit_picture_in_window(surface_->w, surface_->h);
        SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
        SDL_FreeSurface(staging_);
        staging_ = nullptr;
        if (surface_->format->BytesPerPixel != 4) {  // rare deep-colour or 16-bit desktops
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, rect_.width, rect_.height, 32,
                                                      SDL_PIXELFORMAT_RGB888);
        }
        scaler_.forget_target();
        whole_window_due_ = true;
        return true;
    }

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    SDL_Surface* staging_ = nullptr;
    PixelRect rect_;
    bool whole_window_due_ = true;
    PictureScaler scaler_;
    std::uint32_t palette_[256] = {};
};

// The frame as a 320 x 200 texture, stretched by the GPU with nearest sampling.
class TexturePresenter : public Presenter {
public:
    TexturePresenter(SDL_Renderer* renderer, SDL_Texture* texture)
        : renderer_(renderer), texture_(texture), format_(SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888)) {}
    ~TexturePresenter() override {
        SDL_FreeFormat(format_);
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    void present(const std::uint8_t* frame, const DacPalette& dac) override {
        map_palette(dac, format_, palette_);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        scaler_.forget_target();  // a locked texture's old contents are not guaranteed
        scaler_.scale(frame, palette_, static_cast<std::uint8_t*>(pixels), pitch, picture_width,
                      picture_height);
        SDL_UnlockTexture(texture_);
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        const PixelRect rect = fit_picture_in_window(width, height);
        const SDL_Rect to{rect.x, rect.y, rect.width, rect.height};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &to);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    SDL_PixelFormat* format_;
    PictureScaler scaler_;
    std::uint32_t palette_[256] = {};
};

bool is_software_rasteriser(std::string_view gl_renderer) {
    for (const std::string_view name : {"llvmpipe", "softpipe", "Software", "SWR"}) {
        if (gl_renderer.find(name) != std::string_view::npos) return true;
    }
    return false;
}

// The GPU path, when the machine has a GPU and the renderer SDL picks really uses it.
std::unique_ptr<Presenter> make_texture_presenter(SDL_Window* window) {
    if (!std::filesystem::exists("/dev/dri")) return nullptr;  // no GPU: do not load GL at all
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) return nullptr;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    if (std::string_view(info.name).starts_with("opengl")) {
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int gl_renderer_name = 0x1F01;  // GL_RENDERER
        const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = get_string ? get_string(gl_renderer_name) : nullptr;
        if (!name || is_software_rasteriser(reinterpret_cast<const char*>(name))) {
            SDL_DestroyRenderer(renderer);
            return nullptr;
        }
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, picture_width,
                                             picture_height);
    if (!texture) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return std::make_unique<TexturePresenter>(renderer, texture);
}

// SDL falls back on drivers that draw into memory nobody sees when there is no display; a
// show that nobody can see or stop must not start, unless such a driver was asked for by name.
bool shows_windows(const char* driver) {
    const std::string_view name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && name == asked;
}

struct Display {
    SDL_Window* window = nullptr;
    std::unique_ptr<Presenter> presenter;
};

Display display;

bool open_window() {
    prepare_sdl();
    // The window surface must be a plain memory buffer, not one more GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "intro: no display to open a window on: %s\n", SDL_GetError());
        return false;
    }
    if (!shows_windows(SDL_GetCurrentVideoDriver())) {
        std::fprintf(stderr, "intro: no display to open a window on: no X server or Wayland "
                             "compositor was found\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_Rect usable{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &usable);
    const WindowSize size = initial_window_size(usable.w, usable.h);
    display.window = SDL_CreateWindow("intro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      size.width, size.height, SDL_WINDOW_RESIZABLE);
    if (!display.window) {
        std::fprintf(stderr, "intro: the window cannot be opened: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(display.window, picture_width, picture_width * 3 / 4);
    display.presenter = make_texture_presenter(display.window);
    if (!display.presenter) display.presenter = std::make_unique<SurfacePresenter>(display.window);
    window_created(display.window);
    return true;
}

void close_window() {
    window_closing(display.window);
    display.presenter.reset();
    SDL_DestroyWindow(display.window);
    display.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

bool display_open() { return display.window != nullptr; }

void handle_window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: request_break(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            note_window_resized(display.window);
            [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
            if (display.presenter) display.presenter->window_changed();
            break;
        default: break;
    }
}

void toggle_full_screen() {
    if (display.window) toggle_full_screen(display.window);
}

void present_again() {
    if (display.presenter) display.presenter->present(video_memory, dac_palette());
}

}  // namespace sdl_pc

using namespace sdl_pc;

bool video_bios_set_mode(std::uint8_t mode) {
    std::memset(video_memory, 0, sizeof video_memory);  // the BIOS clears the screen
    if (mode == video_mode_13h) {
        if (!display_open() && !open_window()) {
            quit_sdl_when_idle();
            return false;
        }
        restart_retrace_clock();
        return true;
    }
    if (display_open()) {
        close_window();
        quit_sdl_when_idle();
    }
    return true;
}

void display_frame_complete() {
    // The frame and the DAC are taken together, here and now: the show changes the palette
    // only between frames, so this pair is exactly what the VGA would have scanned out.
    if (!display.presenter) return;
    display.presenter->present(video_memory, dac_palette());
    frame_presented(video_memory, dac_palette());
}
