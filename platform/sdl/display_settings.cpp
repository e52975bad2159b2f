// The launcher's choices for the window, by name, and from the environment for tests.
#include "platform/sdl/display_settings.h"

#include <cstdlib>

#include "base/parse_number.h"
#include "base/printable_text.h"

namespace sdl {

// The match is exact and case-sensitive: "gpu" gives Renderer::gpu, "GPU" gives nullopt.
std::optional<Renderer> renderer_named(std::string_view name) {
    if (name == "auto") return Renderer::automatic;
    if (name == "surface") return Renderer::surface;
    if (name == "gpu") return Renderer::gpu;
    return std::nullopt;
}

// Variables are checked in turn and each good value is written to `settings` at once, so a failure
// does not undo the earlier ones: with a valid INTRO_SCALING and INTRO_RENDERER=fast, the result
// is false but the scaling has already changed. A variable that is not set leaves its field as the
// caller had it.
bool apply_display_environment(DisplaySettings& settings, std::string& error) {
    if (const char* value = std::getenv("INTRO_SCALING")) {
        const auto scaling = scaling_named(value);
        if (!scaling) {
            error = "INTRO_SCALING is " + quoted_text(value) + ", not one of " +
                    scaling_choices(all_scalings, ", ");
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
        // Parsed into a local, so hold_frame keeps its previous value when the text is no number.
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
