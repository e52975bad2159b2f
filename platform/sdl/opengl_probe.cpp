#include "platform/sdl/opengl_probe.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/sdl/gl_functions.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/presenters.h"
#include "platform/sdl/system_process.h"
#include "platform/sdl/system_window.h"

namespace sdl {
namespace {

// Making a context takes well under a second, loading LLVM included, on a loaded machine with
// the sanitizer builds; a helper still silent by then has hung.
constexpr auto answer_limit = std::chrono::seconds(5);

struct Choice {
    std::optional<std::uint64_t> stack;  // nullopt where the system does not name it
    std::optional<OpenGlDriver> answer;
    bool asked = false;       // the answer is known, from the file or the helper
    bool remembered = false;  // ... from the file
    enum class Check { none, due, running, done } check = Check::none;
    std::optional<RememberedOpenGl> learnt;  // to keep, when this run learnt something
};

Choice choice;

// A new answer, from a helper or the program's own context: kept, and said when it is not the
// one remembered.
void learn(const OpenGlDriver& driver) {
    if (!choice.stack) return;
    const RememberedOpenGl learnt{*choice.stack, driver};
    // A name the file would refuse (no driver gives one) is not kept.
    if (!parse_remembered_opengl(format_remembered_opengl(learnt))) return;
    if (choice.remembered && choice.answer && *choice.answer != driver) {
        say("the OpenGL driver is now %s%s, not %s as the last start found it; the next start "
            "chooses by it",
            driver.renderer.c_str(), answer_names_no_gpu(driver) ? ", no GPU" : "",
            choice.answer->renderer.c_str());
    } else if (choice.remembered && desktop_config().display.hold_frame) {
        say("the OpenGL driver checked again: %s, as remembered", driver.renderer.c_str());
    }
    choice.learnt = learnt;
}

}  // namespace

void start_opengl_probe(const DesktopConfig& config) {
    choice = Choice{};
    const std::string identity = graphics_stack_identity();
    if (!identity.empty()) choice.stack = graphics_stack_digest(identity);
    const std::optional<RememberedOpenGl> remembered =
        config.remembered ? config.remembered->opengl : std::nullopt;
    if (choice.stack && remembered && remembered->stack == *choice.stack) {
        choice.answer = remembered->driver;
        choice.asked = choice.remembered = true;
        // A GPU path taken is checked by the program's own context.
        if (answer_names_no_gpu(choice.answer)) choice.check = Choice::Check::due;
        return;
    }
    start_helper_process(opengl_probe_argument);
}

std::optional<OpenGlDriver> opengl_probe_answer() {
    if (choice.asked) return choice.answer;
    choice.asked = true;
    if (const std::optional<std::string> line = helper_process_line(answer_limit)) {
        choice.answer = parse_opengl_answer(*line);
    }
    if (choice.answer) learn(*choice.answer);
    return choice.answer;
}

bool opengl_answer_remembered() {
    return choice.remembered;
}

bool answer_names_no_gpu(const std::optional<OpenGlDriver>& driver) {
    return !driver || driver->no_gpu_on_display || is_software_rasteriser(driver->renderer.c_str());
}

void note_program_opengl_driver(bool shader_context, const char* renderer) {
    learn(OpenGlDriver{shader_context, renderer ? renderer : ""});
}

void check_remembered_opengl_driver() {
    if (choice.check == Choice::Check::due) {
        choice.check = start_helper_process(opengl_probe_argument) ? Choice::Check::running
                                                                   : Choice::Check::done;
        return;
    }
    if (choice.check != Choice::Check::running || !helper_process_ready()) return;
    choice.check = Choice::Check::done;
    const std::optional<std::string> line = helper_process_line(answer_limit);
    // A helper that failed says nothing new: the remembered answer stands.
    if (const std::optional<OpenGlDriver> driver = line ? parse_opengl_answer(*line) : std::nullopt)
        learn(*driver);
}

std::optional<RememberedOpenGl> opengl_driver_to_remember() {
    if (choice.learnt) return choice.learnt;
    const DesktopConfig& config = desktop_config();
    return config.remembered ? config.remembered->opengl : std::nullopt;
}

void report_opengl_driver() {
    if (display_offers_no_gpu()) {
        const OpenGlDriver display{
            false, "a software rasteriser (the X server offers no direct rendering)", true};
        std::puts(format_opengl_answer(display).c_str());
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
    std::puts(format_opengl_answer(OpenGlDriver{shader_context, renderer ? renderer : ""}).c_str());
    std::fflush(stdout);
    // Nothing is torn down: the process ends, and the display's server frees what it held.
    std::_Exit(0);
}

}  // namespace sdl
