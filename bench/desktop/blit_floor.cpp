// A floor for the desktop's figures: the plainest SDL program that shows the frame, as a port
// without any care would. It opens a window (or full screen), and 70 times a second blits a
// 320 x 200 8-bit surface of the background picture, its palette turned by one entry a frame
// so that every frame's pixels change, into the window's format and scaled by SDL into the
// 4:3 rectangle of the window's surface, then sends the whole surface to the screen. No
// music, no show.
//
//   blit_floor SECONDS [WIDTHxHEIGHT | full-screen]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "assets/assets.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: blit_floor SECONDS [WIDTHxHEIGHT | full-screen]\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const std::string size = argc > 2 ? argv[2] : "960x720";
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "blit_floor: %s\n", SDL_GetError());
        return 1;
    }
    // Full screen as a window manager makes it, which works without one too: the whole
    // screen, no border.
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720};
    Uint32 flags = 0;
    if (size == "full-screen") {
        SDL_GetDisplayBounds(0, &place);
        flags = SDL_WINDOW_BORDERLESS;
    } else if (std::sscanf(size.c_str(), "%dx%d", &place.w, &place.h) != 2) {
        std::fprintf(stderr, "blit_floor: %s is not WIDTHxHEIGHT\n", size.c_str());
        return 2;
    }
    SDL_Window* window = SDL_CreateWindow("blit_floor", place.x, place.y, place.w, place.h, flags);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 8, SDL_PIXELFORMAT_INDEX8);
    if (!window || !frame) {
        std::fprintf(stderr, "blit_floor: %s\n", SDL_GetError());
        return 1;
    }
    for (int y = 0; y < 200; ++y) {
        std::memcpy(static_cast<Uint8*>(frame->pixels) + y * frame->pitch,
                    background_picture + y * 320, 320);
    }
    SDL_Surface* converted = nullptr;
    const auto start = std::chrono::steady_clock::now();
    const auto period = std::chrono::duration<double>(1 / 70.086);
    for (long n = 0;; ++n) {
        const auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     period * static_cast<double>(n));
        if (std::chrono::duration<double>(due - start).count() >= seconds) break;
        std::this_thread::sleep_until(due);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i) {
            const auto level = static_cast<Uint8>((i + n) & 0xFF);
            colours[i] = SDL_Color{level, level, level, 255};
        }
        SDL_SetPaletteColors(frame->format->palette, colours, 0, 256);
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (!target) break;
        int picture_width = target->w;
        int picture_height = target->w * 3 / 4;
        if (picture_height > target->h) {
            picture_height = target->h;
            picture_width = target->h * 4 / 3;
        }
        SDL_Rect to{(target->w - picture_width) / 2, (target->h - picture_height) / 2,
                    picture_width, picture_height};
        // SDL scales only between surfaces of one format: the frame is first made the window's.
        if (!converted || converted->format->format != target->format->format) {
            SDL_FreeSurface(converted);
            converted = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, target->format->format);
        }
        if (!converted || SDL_BlitSurface(frame, nullptr, converted, nullptr) != 0 ||
            SDL_BlitScaled(converted, nullptr, target, &to) != 0) {
            std::fprintf(stderr, "blit_floor: %s\n", SDL_GetError());
            return 1;
        }
        SDL_UpdateWindowSurface(window);
    }
    SDL_FreeSurface(converted);
    SDL_FreeSurface(frame);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
