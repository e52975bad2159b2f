// What the OpenGL driver is, asked in a helper process so that the program itself loads no
// driver to learn it: a driver, once loaded, stays (Mesa's llvmpipe with LLVM costs some 60 MB
// and a thread per core even after its context is deleted). The helper is the program itself,
// started with opengl_probe_argument: it makes a hidden window for OpenGL and a context as the
// GPU path would, prints what it got and ends. Where the display itself offers no way to a GPU
// (display_offers_no_gpu, Xvfb's case), it says so at once and loads no driver either. A driver
// that refuses, crashes or hangs there takes only the helper down.
//
// Where the system names its graphics stack (graphics_stack_identity), the answer is kept with
// the window's settings: a later start on the same stack takes it at once instead of waiting for
// a helper (which costs Wine a process start and llvmpipe's loading, some 250 ms, before the
// first frame). Such an answer is checked again: by the program's own context on the GPU path,
// or by a helper started once the first frame is on the screen; an answer that changed is
// said, and kept for the next start.
#pragma once

#include <optional>

#include "platform/sdl/desktop_config.h"
#include "platform/sdl/opengl_answer.h"

namespace sdl {

inline constexpr const char* opengl_probe_argument = "--report-opengl-driver";

// Starts the helper, to ask while the program starts, unless the remembered answer serves.
void start_opengl_probe(const DesktopConfig& config);
// The answer: the remembered one, or the helper's, waited for within a few seconds; nullopt
// when no context could be made (no driver, a server that refuses, a helper that crashed, hung
// or could not start).
std::optional<OpenGlDriver> opengl_probe_answer();
// Whether the answer was the remembered one.
bool opengl_answer_remembered();
// The rule the choice is made by: no answer, a display without a way to a GPU, or a software
// rasteriser's name.
bool answer_names_no_gpu(const std::optional<OpenGlDriver>& driver);
// What the program's own context on the GPU path says, which has the last word.
void note_program_opengl_driver(bool shader_context, const char* renderer);
// On the main thread, with a frame on the screen: checks a remembered answer again, without
// waiting (a helper is started the first time, and its answer taken once it has one).
void check_remembered_opengl_driver();
// What the window's settings keep: what this run learnt, else what the file held.
std::optional<RememberedOpenGl> opengl_driver_to_remember();
// The helper's side: asks the driver, prints the answer on standard output, ends the process.
[[noreturn]] void report_opengl_driver();

}  // namespace sdl
