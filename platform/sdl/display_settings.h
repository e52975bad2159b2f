// How the desktop draws its picture: the scaling and the renderer, by name, and from the
// environment for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/picture/scaling_names.h"
#include "platform/picture/window_geometry.h"

namespace sdl {

// How frames reach the window: scaled on the processor into the window surface, or as a
// streaming texture through SDL's GPU renderer, presented with the monitor's refresh.
// `automatic` takes the GPU where the OpenGL driver is no software rasteriser (presenters.h),
// and the surface otherwise.
enum class Renderer { automatic, surface, gpu };

struct DisplaySettings {
    Scaling scaling = Scaling::sharp;
    Renderer renderer = Renderer::automatic;
    // For tests: presented frame F (counted from 0, as the capture tool counts them) stays on
    // the screen while the show goes on, and standard error says so once it is there.
    std::optional<std::uint64_t> hold_frame;
};

// "auto", "surface", "gpu". Nothing for any other name.
std::optional<Renderer> renderer_named(std::string_view name);

// INTRO_SCALING, INTRO_RENDERER and INTRO_HOLD_FRAME, where set, over `settings`. False with
// the reason in `error` when one holds no such name or number.
bool apply_display_environment(DisplaySettings& settings, std::string& error);

}  // namespace sdl
