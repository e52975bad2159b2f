// What the desktop launcher chooses before the program runs, and how it runs it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdl/picture_scaler.h"

namespace sdl {

struct DesktopConfig;

// How frames reach the window: scaled on the processor into the window surface, or as a
// streaming texture through SDL's GPU renderer, presented with the monitor's refresh.
// `automatic` takes the GPU where there is a real one and the surface otherwise.
enum class Renderer { automatic, surface, gpu };

struct DisplaySettings {
    Scaling scaling = Scaling::sharp;
    Renderer renderer = Renderer::automatic;
    // For tests: presented frame F (counted from 0, as the capture tool counts them) stays on
    // the screen while the show goes on, and standard error says so once it is there.
    std::optional<std::uint64_t> hold_frame;
};

// "sharp", "nearest", "integer"; "auto", "surface", "gpu". Nothing for any other name.
std::optional<Scaling> scaling_named(std::string_view name);
std::optional<Renderer> renderer_named(std::string_view name);

// INTRO_SCALING, INTRO_RENDERER and INTRO_HOLD_FRAME, where set, over `settings`. False with
// the reason in `error` when one holds no such name or number.
bool apply_display_environment(DisplaySettings& settings, std::string& error);

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, and makes a write to a pipe
// without a reader or past the file size limit fail instead of ending the program. Called
// first in main, before anything else is opened.
void prepare_standard_streams();

// Runs `program` on a thread of its own, so that nothing the window does (a slow present, a
// window manager, a monitor slower than 70 Hz) can slow the show's retrace clock. The calling
// thread, which must be the process's main thread, makes every SDL call: it opens and closes
// the window and the audio output, handles the events and presents the newest frame. Returns
// the program's exit status, or 1 when the window could not show the picture. Everything the
// desktop does follows `config` (desktop_config.h).
int run_desktop(const DesktopConfig& config, int (*program)());

// When the program ended at once for want of a sound output, says so in a message box too,
// for a program started from the desktop's menu; returns once the box is closed.
void show_why_it_ended();

}  // namespace sdl
