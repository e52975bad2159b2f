// Loaded into the intro with LD_PRELOAD by measure_desktop.sh: notes the wall-clock time of the
// first frame that reaches the window, whichever way the backend presents it, and writes it
// (nanoseconds since the epoch) to the file named by FIRST_PRESENT_FILE.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::atomic<bool> noted{false};

void note_first_present() {
    if (noted.exchange(true)) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = std::getenv("FIRST_PRESENT_FILE");
    if (!path) return;
    if (FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%lld\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(file);
    }
}

template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static const auto real = next_definition<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    const int result = real(window);
    note_first_present();
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static const auto real =
        next_definition<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    const int result = real(window, rects, count);
    note_first_present();
    return result;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static const auto real = next_definition<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    real(renderer);
    note_first_present();
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static const auto real = next_definition<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    real(window);
    note_first_present();
}

}  // extern "C"
