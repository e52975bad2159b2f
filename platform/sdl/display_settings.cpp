// The launcher's choices for the window, by name, and from the environment for tests.
#include "platform/sdl/display_settings.h"

#include <cstdlib>

#include "base/parse_number.h"
#include "base/printable_text.h"

namespace sdl {

std::optional<Scaling> scaling_named(std::string_view name) {
    if (name == "sharp") return Scaling::sharp;
    if (name == "nearest") return Scaling::nearest;
    if (name == "integer") return Scaling::integer;
    if (name == "vga") return Scaling::vga;
    return std::nullopt;
}

const char* scaling_name(Scaling scaling) {
    switch (scaling) {
        case Scaling::sharp:
            return "sharp";
        case Scaling::nearest:
            return "nearest";
        case Scaling::integer:
            return "integer";
        case Scaling::vga:
            return "vga";
    }
    return "sharp";
}

std::optional<Renderer> renderer_named(std::string_view name) {
    if (name == "auto") return Renderer::automatic;
    if (name == "surface") return Renderer::surface;
    if (name == "gpu") return Renderer::gpu;
    return std::nullopt;
}

bool apply_display_environment(DisplaySettings& settings, std::string& error) {
    if (const char* value = std::getenv("INTRO_SCALING")) {
        const auto scaling = scaling_named(value);
        if (!scaling) {
            error = "INTRO_SCALING is " + quoted_text(value) +
                    ", not one of sharp, nearest, integer, vga";
            return false;
        }
        settings.scaling = *scaling;
    }
    if (const char* value = std::getenv("INTRO_RENDERER")) {
        const auto renderer = renderer_named(value);
        if (!renderer) {
            error = "INTRO_RENDERER is " + quoted_text(value) + ", not one of auto, surface, gpu";
            return false;
        }
        settings.renderer = *renderer;
    }
    if (const char* value = std::getenv("INTRO_HOLD_FRAME")) {
        std::uint64_t frame = 0;
        if (!parse_number(value, frame)) {
            error = "INTRO_HOLD_FRAME is " + quoted_text(value) + ", not a frame number";
            return false;
        }
        settings.hold_frame = frame;
    }
    return true;
}

}  // namespace sdl
