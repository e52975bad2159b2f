// Loaded into the intro with LD_PRELOAD by measure_desktop.sh: counts the bytes of picture each
// display path hands on towards the screen, and the frames it presents, and writes "BYTES
// FRAMES" to the file named by UPLOAD_COUNT_FILE when the program ends. Counted where the
// bytes leave the program: the window surface's rectangles sent to the X server (surface
// path), SDL_UpdateTexture (SDL's renderer), glTexSubImage2D looked up through SDL (our
// shader's textures).
#include <SDL.h>
#include <SDL_opengl.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Atomic, so that counts from calls on different threads are not lost, and set to zero before any
// hook can run.
std::atomic<unsigned long long> bytes{0};
std::atomic<unsigned long long> frames{0};

template <typename Function>
Function next_definition(const char* name) {
    // RTLD_NEXT searches only the libraries after this one, so it finds SDL's own function. A
    // plain lookup by name could return the hook itself, which would then call itself without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

struct Report {
    // Runs when static objects are destroyed at a normal exit, so a process ended by a signal or
    // by _exit writes no file.
    ~Report() {
        const char* path = std::getenv("UPLOAD_COUNT_FILE");
        if (!path) return;
        if (FILE* file = std::fopen(path, "w")) {
            std::fprintf(file, "%llu %llu\n", bytes.load(), frames.load());
            std::fclose(file);
        }
    }
} report;

// Counts one byte per colour component, and 4 for a format not listed: a 320 x 200 GL_RED upload
// is 64000 bytes, the same area in GL_RGB 192000.
int bytes_per_pixel(GLenum format) {
    switch (format) {
        case GL_RED:
        case GL_RED_INTEGER:
            return 1;
        case GL_RGB:
        case GL_RGB_INTEGER:
            return 3;
        default:
            return 4;
    }
}

using TexSubImage2D = void(APIENTRY*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,
                                      const void*);
// Set by SDL_GL_GetProcAddress before it hands out the counting wrapper, so the wrapper has its
// target by the time a caller can use it.
TexSubImage2D real_tex_sub_image = nullptr;

void APIENTRY counted_tex_sub_image(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                                    GLsizei height, GLenum format, GLenum type,
                                    const void* pixels) {
    // The cast comes first so that the whole product is worked out in 64 bits, not in int.
    bytes += static_cast<unsigned long long>(width) * height * bytes_per_pixel(format);
    real_tex_sub_image(target, level, x, y, width, height, format, type, pixels);
}

}  // namespace

extern "C" {

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static const auto real = next_definition<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    // This call names no rectangles, so the whole surface counts; without a surface only the frame
    // does.
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
        bytes += static_cast<unsigned long long>(surface->w) * surface->h *
                 surface->format->BytesPerPixel;
    }
    ++frames;
    return real(window);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static const auto real =
        next_definition<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    const int depth = surface ? surface->format->BytesPerPixel : 4;
    for (int i = 0; i < count; ++i) {
        // Each rectangle counts in full, so areas that overlap are counted twice.
        bytes += static_cast<unsigned long long>(rects[i].w) * rects[i].h * depth;
    }
    ++frames;
    return real(window, rects, count);
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    static const auto real =
        next_definition<int (*)(SDL_Texture*, const SDL_Rect*, const void*, int)>(
            "SDL_UpdateTexture");
    int width = rect ? rect->w : 0;
    int height = rect ? rect->h : 0;
    // A null rectangle means the whole texture, whose size has to be asked for.
    if (!rect) SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    // Takes 4 bytes a pixel and leaves out `pitch`, so padding at the row ends is not counted.
    bytes += static_cast<unsigned long long>(width) * height * 4;
    return real(texture, rect, pixels, pitch);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static const auto real = next_definition<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    ++frames;
    real(renderer);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static const auto real = next_definition<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    ++frames;
    real(window);
}

void* SDL_GL_GetProcAddress(const char* name) {
    static const auto real = next_definition<void* (*)(const char*)>("SDL_GL_GetProcAddress");
    void* function = real(name);
    // Other names pass through untouched, and a null result stays null, so the caller still sees
    // that the function is missing.
    if (function && std::strcmp(name, "glTexSubImage2D") == 0) {
        real_tex_sub_image = reinterpret_cast<TexSubImage2D>(function);
        return reinterpret_cast<void*>(&counted_tex_sub_image);
    }
    return function;
}

}  // extern "C"
