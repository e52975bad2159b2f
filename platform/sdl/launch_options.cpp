/*
 * Turns the argument strings into a LaunchOptions, one option at a time, and stops at the first
 * error with its reason in one line. parse_launch_options drives getopt_long and words the errors
 * that getopt_long finds; apply_option stores the value of a recognised option or refuses it, with
 * parse_count checking the numbers against their limits. Whether the window's size was already
 * given is kept in the parsing loop and passed along, since two options set it. Help and version
 * merely set flags here, so acting on them is left to the caller. The usage text is written by
 * hand and has to be kept in step with the option table.
 */
#include "platform/sdl/launch_options.h"

#include <getopt.h>

#include <string>
#include <string_view>

#include "base/parse_number.h"
#include "base/printable_text.h"
#include "platform/picture/scan_lines.h"

namespace sdl {

namespace {

// Both limits are themselves allowed: with 1 to 16, "16" gives 16 and "17" gives nothing. Text
// that is no number and a number out of range look the same to the caller, so its message has to
// cover both.
std::optional<int> parse_count(std::string_view text, int smallest, int largest) {
    int value = 0;
    if (!parse_number(text, value) || value < smallest || value > largest) return std::nullopt;
    return value;
}

// Options with a short form use that letter as their id, because getopt_long returns the letter
// for -h and -V. The long-only ones start at 256, above any character, so they cannot be mistaken
// for a letter or for the '?' and ':' that report errors.
enum OptionId {
    help = 'h',
    version = 'V',
    full_screen = 256,
    window_size,
    scale,
    scaling,
    renderer,
    sound,
    no_sound,
    message_box,
    calm
};

// The null third field makes getopt_long return the id in the fourth, and the row of zeros ends
// the table. A unique beginning of a name is accepted too, so --full means --fullscreen, and a new
// name can make a beginning ambiguous that worked before. A new row also needs its own branch in
// apply_option, whose last branch takes whatever id is left as a size.
constexpr option long_options[] = {
    {"help", no_argument, nullptr, help},
    {"version", no_argument, nullptr, version},
    {"fullscreen", no_argument, nullptr, full_screen},
    {"window-size", required_argument, nullptr, window_size},
    {"scale", required_argument, nullptr, scale},
    {"scaling", required_argument, nullptr, scaling},
    {"renderer", required_argument, nullptr, renderer},
    {"sound", required_argument, nullptr, sound},
    {"no-sound", no_argument, nullptr, no_sound},
    {"message-box", no_argument, nullptr, message_box},
    {"calm", no_argument, nullptr, calm},
    {nullptr, 0, nullptr, 0},
};

// Repeating an option that sets a flag changes nothing, and a later --scaling, --sound or
// --renderer replaces the earlier one; a second size is refused instead. On false, `error` is
// filled in and the parse ends.
bool apply_option(int id, const std::string& value, LaunchOptions& options, bool& size_given,
                  std::string& error) {
    if (id == help) {
        options.show_help = true;
    } else if (id == version) {
        options.show_version = true;
    } else if (id == full_screen) {
        options.full_screen = true;
    } else if (id == no_sound) {
        options.no_sound = true;
    } else if (id == message_box) {
        options.message_box = true;
    } else if (id == calm) {
        options.calm = true;
    } else if (id == scaling) {
        options.scaling = sdl::scaling_named(value);
        if (!options.scaling) {
            error = "--scaling: " + quoted_text(value) + " is not " + sdl::scaling_choices();
            return false;
        }
    } else if (id == sound) {
        // Read into a local first, so that options.sound stays empty, meaning not given, until the
        // name has been accepted.
        SoundMode mode{};
        if (!parse_sound_mode(value, mode)) {
            error = "--sound: '" + value + "' is not chip or card";
            return false;
        }
        options.sound = mode;
    } else if (id == renderer) {
        options.renderer = sdl::renderer_named(value);
        if (!options.renderer) {
            error = "--renderer: " + quoted_text(value) + " is not auto, surface or gpu";
            return false;
        }
    } else {
        // One flag serves both options, so --scale 2 --scale 3 is refused just as --scale 2
        // --window-size 960x720 is.
        if (size_given) {
            error = "--window-size and --scale both set the window's size; give one of them once";
            return false;
        }
        size_given = true;
        if (id == window_size) {
            options.window_size = parse_window_size(value);
            if (!options.window_size) {
                error = "--window-size: " + quoted_text(value) + " is not WIDTHxHEIGHT from " +
                        std::to_string(smallest_window.width) + "x" +
                        std::to_string(smallest_window.height) + " to " +
                        std::to_string(largest_window.width) + "x" +
                        std::to_string(largest_window.height);
                return false;
            }
        } else {
            // From here on this local hides the option id of the same name, which is why the test
            // above is on window_size. A scale of 3 gives 960 x 720, and the largest, 16, gives
            // 5120 x 3840, still within largest_window.
            const auto scale = parse_count(value, 1, largest_scale);
            if (!scale) {
                error = "--scale: " + quoted_text(value) + " is not a whole number from 1 to " +
                        std::to_string(largest_scale);
                return false;
            }
            options.window_size =
                WindowSize{smallest_window.width * *scale, smallest_window.height * *scale};
        }
    }
    return true;
}

}  // namespace

// Splits at the first small x: "960x720" gives 960 and 720, while "960X720" has none and gives
// nothing. The two sides are checked separately, so "200x720" fails on its width, below 320,
// though its height is fine.
std::optional<WindowSize> parse_window_size(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const std::string_view whole(text);
    const auto width = parse_count(whole.substr(0, x), smallest_window.width, largest_window.width);
    const auto height =
        parse_count(whole.substr(x + 1), smallest_window.height, largest_window.height);
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

// The options are reset first, so nothing carries over from an earlier call. After a failure they
// may hold what was read before the error, and should not be used.
bool parse_launch_options(const std::vector<std::string>& args, LaunchOptions& options,
                          std::string& error) {
    options = LaunchOptions{};
    // getopt_long starts reading at argv[1], so the first place needs a string there, whatever it
    // says.
    std::string program = "launcher";
    std::vector<char*> argv{program.data()};
    // getopt_long wants pointers to writable characters, which the const arguments cannot give.
    // The pointers lead into these copies, and so do optarg and argv[optind] later, so the vector
    // must neither grow nor go away before the parse is over.
    std::vector<std::string> copies(args);
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The closing null pointer is not counted: two arguments make four entries and an argc of 3.
    const int argc = static_cast<int>(argv.size()) - 1;

    // getopt_long keeps its place in globals: optind 0 starts it afresh, opterr 0 leaves the
    // messages to us, and '+' stops it reordering the arguments.
    optind = 0;
    opterr = 0;
    bool size_given = false;
    int id = 0;
    // The colon after '+' makes a missing value come back as ':' rather than '?', so the two
    // errors can be worded apart. The loop ends at the first argument that is no option, after
    // "--", or at the end.
    while ((id = getopt_long(argc, argv.data(), "+:hV", long_options, nullptr)) != -1) {
        const std::string seen = argv[optind - 1];
        if (id == '?') {
            if (!seen.starts_with("--")) {
                error = "invalid option -- '" + std::string(1, static_cast<char>(optopt)) + "'";
            } else if (optopt != 0) {
                // For a long option, optopt holds its id when a value was given to one that takes
                // none, and 0 when the name is unknown or ambiguous. --calm=1 is therefore
                // reported as --calm, cut at the equals sign.
                error = "option " + quoted_text(seen.substr(0, seen.find('='))) +
                        " doesn't allow an argument";
            } else {
                error = "unrecognized option " + quoted_text(seen);
            }
            return false;
        }
        if (id == ':') {
            error = "option " + quoted_text(seen) + " requires an argument";
            return false;
        }
        // optarg is null for an option without a value, and a std::string must not be made from a
        // null pointer.
        if (!apply_option(id, optarg ? optarg : "", options, size_given, error)) return false;
    }
    // The show takes no plain arguments, so whatever stopped the loop early is an error, even
    // after "--".
    if (optind < argc) {
        error = "unexpected argument " + quoted_text(argv[optind]);
        return false;
    }
    return true;
}

// The raw string is broken twice to insert the scan line limits from their constants. The window
// and scale limits are typed into the text, so a change to those in launch_options.h has to be
// repeated here.
std::string launch_usage(const std::string& program) {
    return "usage: " + program + R"( [options]

Runs the intro in a window, with its AdLib music, until Escape. Without
options the window opens at the size it had when it was last closed (or one
that fits the desktop), full screen if it was closed full screen, with the
scaling, the sound and the calm it had.

  --fullscreen         start full screen
  --window-size WxH    a window of W x H pixels (320x240 to 16384x16384)
  --scale N            a window of N x 320 by N x 240 pixels (N from 1 to 16)
  --scaling MODE       how the picture fills the window: sharp (the default:
                       the largest 4:3 rectangle, edges between pixels mixed),
                       nearest (the same rectangle, pixels as they fall),
                       integer (whole multiples of the pixels only) or vga
                       (sharp on a VGA monitor: each row two scan lines, with
                       phosphor stripes from )" +
           std::to_string(scan_line_full_rows) + R"( picture rows, a softer
                       form from )" +
           std::to_string(scan_line_soft_rows) + R"(, below that sharp as it is)
  --renderer NAME      how frames reach the window: auto (the default: the
                       GPU where the OpenGL driver is no software
                       rasteriser), surface or gpu
  --sound MODE         chip (the default: the OPL2 chip's output as the
                       emulator computes it) or card (as an AdLib card played
                       it: the chip's 13-bit DAC word, the DAC's hold and the
                       card's output filters, -3 dB at 15 kHz, mono)
  --calm               calm: the picture with its flashes held down, for
                       viewers sensitive to them: no pixel swings in light
                       (by WCAG 2.3.1's general or red flash) within 8 frames
                       (0.11 s) of its last swing, nor more than 5 times a
                       second, moving meanwhile only as far as it can
                       without; still and slow pictures are as they are, fast
                       moving ones leave short trails. Measured over both
                       shows' whole cycles: at most 1 flash a second over a
                       sixth of any field, 2 counting pixels that change
                       within 3 frames as together (without calm the hidden
                       show's ball chain then flashes up to 8 times)
  --no-sound           run the show in silence, without a sound output
                       (without this option, no sound output means "Adlib
                       not detected, exiting...")
  --message-box        when there is no sound output, show that line in a
                       message box too, for a start from the desktop's menu
  -h, --help           print this text and exit
  -V, --version        print the version and exit

Keys in the window:
  Escape               end the show (in the hidden show: back to the main one)
  F1                   the hidden show
  Alt+Enter            full screen and back
  Ctrl+S, PrintScreen  save the frame on the screen as an indexed PNG in the
                       pictures folder (else the current folder); standard
                       error says where (most desktops keep PrintScreen for
                       their own screenshots)
  Pause                halt the show and the music; Pause again goes on, and so
                       does any other key for the show (which then does what
                       it does) or a break
  Ctrl+Up, Ctrl+Down   music louder, quieter (also the volume keys)
  Ctrl+M               music off and on again (also the mute key)
  Ctrl+L               scan lines: vga scaling, and back to sharp
  Ctrl+A               the sound of the AdLib card, and back to the chip's
  Ctrl+K               calm (--calm) on and off
  Ctrl+C, Ctrl+Break   end the program, as closing the window does

Exit status: 0 after a normal end and without a sound output; 1 when the
display cannot be opened or fails during the show, or memory runs out; 2 for
bad options.
)";
}

}  // namespace sdl
