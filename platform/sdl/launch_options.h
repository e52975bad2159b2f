// The desktop program's command line. The show itself takes no arguments; these options set up
// the window and the sound around it, the way a port's launcher does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/card_sound.h"
#include "platform/sdl/display_settings.h"

namespace sdl {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

struct LaunchOptions {
    bool show_help = false;
    bool show_version = false;
    bool full_screen = false;
    std::optional<WindowSize> window_size;  // from --window-size or --scale
    std::optional<Scaling> scaling;
    std::optional<sdl::Renderer> renderer;
    std::optional<SoundMode> sound;
    bool no_sound = false;
    bool message_box = false;
    bool calm = false;  // --calm: the picture with its flashes held down (calm_view.h)
};

// The smallest and largest window the options may ask for.
constexpr WindowSize smallest_window{320, 240};
constexpr WindowSize largest_window{16384, 16384};
constexpr int largest_scale = 16;

// Reads the arguments after the program's name. False, with a one-line reason in `error`, when
// they are not valid; nothing else is set up then.
bool parse_launch_options(const std::vector<std::string>& args, LaunchOptions& options,
                          std::string& error);

// "960x720" and the like, within smallest_window and largest_window.
std::optional<WindowSize> parse_window_size(const std::string& text);

// --help's text; `program` is the name it was started by.
std::string launch_usage(const std::string& program);

}  // namespace sdl
