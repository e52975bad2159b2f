#include "platform/sdl/opengl_probe.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/sdl/gl_functions.h"
#include "platform/sdl/presenters.h"
#include "platform/sdl/system_process.h"
#include "platform/sdl/system_window.h"

namespace sdl {
namespace {

// Making a context takes well under a second, loading LLVM included, on a loaded machine with
// the sanitizer builds; a helper still silent by then has hung.
constexpr auto answer_limit = std::chrono::seconds(5);

}  // namespace

void start_opengl_probe() {
    start_helper_process(opengl_probe_argument);
}

// The answer is one line: "3.3 RENDERER" for a core context as the shader wants, "other
// RENDERER" for the driver's default kind only, "display WHAT" for a display that offers no
// way to a GPU.
std::optional<OpenGlDriver> opengl_probe_answer() {
    const std::optional<std::string> line = helper_process_line(answer_limit);
    if (!line) return std::nullopt;
    const auto space = line->find(' ');
    if (space == std::string::npos) return std::nullopt;
    const std::string kind = line->substr(0, space);
    if (kind != "3.3" && kind != "other" && kind != "display") return std::nullopt;
    return OpenGlDriver{kind == "3.3", line->substr(space + 1), kind == "display"};
}

void report_opengl_driver() {
    if (display_offers_no_gpu()) {
        std::puts("display a software rasteriser (the X server offers no direct rendering)");
        std::fflush(stdout);
        std::_Exit(0);
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    set_window_system_hints();
    handle_x_errors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::_Exit(1);
    ask_for_shader_context();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) std::_Exit(1);
    // As make_gpu_presenter asks: the shader's context, else one of the driver's default kind.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    const bool shader_context = context != nullptr;
    if (!context) {
        SDL_GL_ResetAttributes();
        context = SDL_GL_CreateContext(window);
    }
    if (!context) std::_Exit(1);
    const char* renderer = current_gl_renderer();
    std::printf("%s %s\n", shader_context ? "3.3" : "other", renderer ? renderer : "");
    std::fflush(stdout);
    // Nothing is torn down: the process ends, and the display's server frees what it held.
    std::_Exit(0);
}

}  // namespace sdl
