// What the OpenGL driver is, asked in a helper process so that the program itself loads no
// driver to learn it: a driver, once loaded, stays (Mesa's llvmpipe with LLVM costs some 60 MB
// and a thread per core even after its context is deleted). The helper is the program itself,
// started with opengl_probe_argument: it makes a hidden window for OpenGL and a context as the
// GPU path would, prints what it got and ends. Where the display itself offers no way to a GPU
// (display_offers_no_gpu, Xvfb's case), it says so at once and loads no driver either. A driver
// that refuses, crashes or hangs there takes only the helper down.
#pragma once

#include <optional>
#include <string>

namespace sdl {

inline constexpr const char* opengl_probe_argument = "--report-opengl-driver";

struct OpenGlDriver {
    bool shader_context = false;  // an OpenGL 3.3 core context, as the shader wants
    // GL_RENDERER, empty when the driver gives none; or, when the display offers no way to a
    // GPU (no_gpu_on_display), what it offers, and no context was made.
    std::string renderer;
    bool no_gpu_on_display = false;
};

// Starts the helper, to ask while the program starts.
void start_opengl_probe();
// The helper's answer, waited for within a few seconds: nullopt when no context could be made
// (no driver, a server that refuses, a helper that crashed, hung or could not start).
std::optional<OpenGlDriver> opengl_probe_answer();
// The helper's side: asks the driver, prints the answer on standard output, ends the process.
[[noreturn]] void report_opengl_driver();

}  // namespace sdl
