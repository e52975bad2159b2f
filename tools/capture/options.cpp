/*
 * Turns the command line into a CaptureOptions in two passes and explains a refusal in one shared
 * error string. In the first pass ArgumentReader hands out the options in the order given, and
 * read_option checks each value by itself and stores it, so a repeated option mostly replaces its
 * earlier value. Only then does check_option_values compare the values with each other, because an
 * option may come before the one it depends on. Lengths in seconds are converted to a frame count
 * by exact integer arithmetic, so the later checks deal only in frames.
 */
#include "tools/capture/options.h"

#include <algorithm>
#include <numeric>

#include "base/parse_number.h"
#include "platform/pc_keys.h"
#include "platform/picture/scaling_names.h"
#include "platform/picture/scan_lines.h"
#include "platform/retrace_clock.h"

// The bounds, defaults and quality factors below are plain text, not built from the constants: a
// change to parse_video_size, video_qualities or shortest_seconds has to be made here as well.
const char* const capture_usage =
    R"(usage: tornpaper-capture --frames N [options]
       tornpaper-capture --export-assets DIR

Runs the intro's show on a machine with virtual time and records it exactly: the
same arguments give the same files on every run.

  --frames N           record presented frames 0 to N-1 (1 to 1000000), numbered
                       over both shows in the order they are presented; then
                       every show loop ends as if Escape had been pressed
  --seconds S          instead of --frames: record the first S seconds (a decimal
                       number such as 20 or 2.5, from 0.015), the frames that
                       begin in them (70.086 a second)
  --keys F:KEY[,...]   KEY waits in the keyboard buffer when the show polls the
                       keyboard after presenting frame F; several keys at one
                       frame keep their order. KEY is Escape, Enter, Space, Tab,
                       Backspace, F1-F12, Up, Down, Left, Right, Home, End,
                       PageUp, PageDown, Insert, Delete or one printable
                       character. F1 opens the hidden show.
  --png DIR            each frame as DIR/frame-NNNNNN.png, 8-bit indexed with
                       the palette as it stood when the frame was presented
  --from F             the first frame written as PNG (default 0)
  --every K            write every K-th frame as PNG, counted from --from
                       (default 1)
  --wav FILE           the music of the recorded frames, 16-bit PCM at 49716 Hz;
                       frame k starts at k x 800 x 449 / 25175000 seconds
  --video FILE         an MP4 (H.264, 25175000/359200 frames per second, music
                       muxed in); needs ffmpeg on PATH (ffmpeg.exe on Windows)
  --sound MODE         chip (the default) or card: the music of --wav and --video
                       as the OPL2 chip computes it, or as an AdLib card played
                       it, through the chip's DAC and the card's output filters
                       (mono, on both channels)
  --video-size WxH     the video's size in pixels, even numbers from 320x200 to
                       3840x2880 (default 1280x960); the picture fills it at 4:3
                       as the intro's window does by default (sharp), black bars
                       around it when WxH is not 4:3. 1600x1200 repeats each
                       pixel exactly 5 x 6 times.
  --scaling MODE       sharp (the default) or vga: the video as the intro's window
                       shows it with --scaling vga, each frame row two scan lines
                       of a VGA monitor (from 1000 rows of picture; with the
                       phosphor's stripes from 2000, e.g. --video-size 2880x2160)
  --video-quality Q    best, good or small (default good): H.264 at a constant
                       rate factor of 14, 20 or 26 (20 s of the show at 1280x960
                       take about 10, 8 and 6 MB)
  --flashes FILE       the recorded frames' flashes measured by WCAG 2.3.1, as
                       text: for each second the most flashes, general and red,
                       of any 10-degree field (107 x 67 frame pixels), more
                       than a quarter of it changing together, and the largest
                       share of a field that changed together
  --calm               --video films and --flashes measures the picture as the
                       intro's calm mode shows it (its --calm, Ctrl+K): no pixel
                       swings in light (by WCAG's general or red flash) within
                       8 frames of its last swing, nor more than 5 times a
                       second, moving meanwhile only as far as it can without;
                       --flashes then counts more than a sixth of a field
                       changing together (over both shows' whole cycles calm
                       shows at most 1 flash a second). --png keeps writing
                       the frames themselves
  --export-assets DIR  the compiled-in data as raw files: music_module.hsc,
                       font.bin, ball_sprite.bin, scroll_text.bin,
                       background_picture.bin
  --force              overwrite existing files, also one made at an output's
                       name while recording (without it, that file is kept and
                       the run fails)
  --help               this text
  --version            the version

A missing DIR, or the missing directory of a FILE, is made (its parent must
exist). FILE may be - for standard output, a FIFO or a character device: the
complete file is written into it, if it is still there at the end (else the run
fails). A FILE that is a link is followed, when the recording starts, to what it
stands for; a link put at a name later is never written through. The video's
options (--video-size, --scaling, --video-quality) need --video, --from and
--every need --png.

Exit status: 0 done, 1 failed while recording, 2 bad arguments (nothing
written), 128 + signal number when interrupted.
)";

namespace {

// Splits "F:KEY,F:KEY". A key that is itself ',' or ':' is a single character right after the
// colon, so "4:,,5::" holds ',' at frame 4 and ':' at frame 5.
bool parse_key_list(std::string_view list, std::vector<ScriptedKey>& keys, std::string& error) {
    // Start of the current FRAME:KEY entry. For "4:,,5::" it goes from 0 to 4, past the key ',' at
    // 2 and the separator at 3, and then to 8, past the end, which stops the loop.
    std::size_t pos = 0;
    while (pos < list.size()) {
        const std::size_t colon = list.find(':', pos);
        if (colon == std::string_view::npos) {
            error = "--keys: expected FRAME:KEY in \"" + std::string(list.substr(pos)) + "\"";
            return false;
        }
        std::uint32_t frame = 0;
        const std::string_view frame_text = list.substr(pos, colon - pos);
        // Only the form of the number is checked here. Whether the frame lies in the recording is
        // left to check_option_values, since --frames may come later on the command line.
        if (!parse_number(frame_text, frame)) {
            error = "--keys: \"" + std::string(frame_text) + "\" is not a frame number";
            return false;
        }
        const std::size_t key_start = colon + 1;
        std::size_t key_end = list.find(',', key_start);
        // A comma right after the colon cannot be a separator, as the key would be empty. The step
        // past it leaves key_end on the real separator or at the end. In "4:,x" neither follows,
        // so the search goes on and the whole ",x" is looked up as a name.
        if (key_end == key_start) {  // the key is ',' itself: a separator or the end follows
            ++key_end;
            if (key_end < list.size() && list[key_end] != ',') key_end = list.find(',', key_end);
        }
        // The last entry has no separator after it, so its key runs to the end of the list.
        if (key_end == std::string_view::npos) key_end = list.size();
        const std::string_view name = list.substr(key_start, key_end - key_start);
        const auto stroke = key_stroke_named(name);
        if (!stroke) {
            error = "--keys: unknown key name \"" + std::string(name) + "\"";
            return false;
        }
        // Entries are appended, so a second --keys adds to the first, and keys for the same frame
        // stay in the order they were typed.
        keys.push_back(ScriptedKey{frame, *stroke});
        pos = key_end + 1;
        // A separator in the last position promises an entry that is not there. "4:a," is refused
        // here, while "4:," passes: its comma is the key, key_end is 3, the size of the list, and
        // key_end + 1 goes beyond it.
        if (key_end + 1 == list.size()) {
            error = "--keys: the list ends with a comma";
            return false;
        }
    }
    if (keys.empty()) {
        error = "--keys: no keys given";
        return false;
    }
    return true;
}

}  // namespace

// One character is taken as typed and never looked up by name; longer names go to the key table.
// The result is empty for a name the table does not have.
std::optional<KeyStroke> key_stroke_named(std::string_view name) {
    if (name.size() == 1) return stroke_for_typed_character(name[0]);
    if (const PcKey* key = pc_key_by_name(name)) return key->stroke;
    return std::nullopt;
}

namespace {

// A decimal number as digits / scale, scale a power of ten. Leading zeros of the whole part and
// trailing zeros of the decimals count for nothing ("20.000000000000" is 20), so only the digits
// that matter are held to the twelve that are counted exactly.
struct Decimal {
    // "2.5" becomes 25 / 10 and "0.015" becomes 15 / 1000. The value is never turned into floating
    // point, so no rounding can move a frame across the end of the recording.
    std::uint64_t digits = 0;
    std::uint64_t scale = 1;
};
// Accepts "20", "2.5" and ".5". Signs, spaces, exponents and a second point fail the digit test,
// as each part may hold only 0 to 9.
std::optional<Decimal> parse_decimal(std::string_view text) {
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto all_digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // all_digits is true of an empty part, so emptiness needs tests of its own: the first refuses
    // "" and ".", the last refuses "5.", whose point has no decimals after it.
    if (whole.size() + decimals.size() == 0 || !all_digits(whole) || !all_digits(decimals) ||
        (point != std::string_view::npos && decimals.empty())) {
        return std::nullopt;
    }
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    while (!decimals.empty() && decimals.back() == '0') decimals.remove_suffix(1);
    // Twelve digits keep both digits and scale at or below 10^12. Multiplied by 125875 or 1796 in
    // frames_in_seconds they stay below about 1.3 x 10^17, well inside 64 bits. A higher limit
    // needs that arithmetic worked out again.
    if (whole.size() + decimals.size() > 12) return std::nullopt;
    Decimal number;
    for (const char c : whole)
        number.digits = 10 * number.digits + static_cast<std::uint64_t>(c - '0');
    // Each decimal extends the same digits and multiplies the scale by ten. The trailing zeros are
    // gone by now, so "2.50" also ends as 25 / 10.
    for (const char c : decimals) {
        number.digits = 10 * number.digits + static_cast<std::uint64_t>(c - '0');
        number.scale *= 10;
    }
    return number;
}

// The shortest length --seconds takes, a little more than one frame's, and the longest whole
// number of seconds whose frames fit in --frames' bound.
constexpr std::string_view shortest_seconds = "0.015";
// 200 dots, which reduces 25175000 / 359200 to 125875 / 1796 and keeps the products in
// frames_in_seconds small.
constexpr std::uint64_t common_dots = std::gcd(vga_dot_clock_hz, vga_dots_per_refresh);
// 1000000 x 1796 / 125875 is 14268.12, cut to 14268. It serves the error message only; the limit
// itself is on frames, so 14268.1 seconds, which make 999999 frames, are still accepted.
constexpr std::uint64_t longest_whole_seconds =
    max_capture_frames * (vga_dots_per_refresh / common_dots) / (vga_dot_clock_hz / common_dots);

}  // namespace

// Gives nothing for text that is not a decimal number, for less than shortest_seconds and for more
// frames than max_capture_frames. The caller words the error for all three.
std::optional<std::uint32_t> frames_in_seconds(std::string_view seconds) {
    // S seconds hold the frames k with k x 1796 / 125875 < S (359200 / 25175000 in lowest
    // terms), so ceil(S x 125875 / 1796) of them, counted in integers: S = digits / scale.
    const std::optional<Decimal> length = parse_decimal(seconds);
    const std::optional<Decimal> shortest = parse_decimal(shortest_seconds);
    // Two fractions compared by cross-multiplying, without division. "0.015" itself gives 15 x
    // 1000 on both sides and passes, as would "0.0150". Zero gives 0 < 15 and is refused.
    if (!length || length->digits * shortest->scale < shortest->digits * length->scale) {
        return std::nullopt;
    }
    const std::uint64_t numerator = length->digits * (vga_dot_clock_hz / common_dots);  // x 125875
    const std::uint64_t denominator =
        length->scale * (vga_dots_per_refresh / common_dots);  // x 1796
    // Adding denominator - 1 rounds the division up. "2.5" gives 3146875 / 17960 = 175.2, so 176
    // frames, 0 to 175. An exact quotient is not raised, because a frame that begins just as the
    // time ends is not in it.
    const std::uint64_t frames = (numerator + denominator - 1) / denominator;
    // The upper bound also ensures that the cast to 32 bits loses nothing.
    if (frames == 0 || frames > max_capture_frames) return std::nullopt;
    return static_cast<std::uint32_t>(frames);
}

namespace {

// "WxH" with both numbers even and within the bounds the video takes.
bool parse_video_size(std::string_view text, VideoLook& look) {
    // Splits at the first 'x' and writes to `look` only once both numbers have passed, so a
    // refused size leaves it as it was. The shape is free: sizes that are not 4:3 are accepted.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    int width = 0;
    int height = 0;
    if (!parse_number(text.substr(0, x), width) || !parse_number(text.substr(x + 1), height)) {
        return false;
    }
    if (width < 320 || width > 3840 || height < 200 || height > 2880 || width % 2 != 0 ||
        height % 2 != 0) {
        return false;
    }
    look.width = width;
    look.height = height;
    return true;
}

struct VideoQuality {
    const char* name;
    // The constant rate factor of H.264: a lower one keeps more detail and makes a larger file.
    int crf;
};
// These names are repeated in the usage text and in read_option's error message, so a new quality
// has to be added there too.
constexpr VideoQuality video_qualities[] = {{"best", 14}, {"good", 20}, {"small", 26}};
// The scalings a film is made in: the window's default and its VGA monitor.
constexpr sdl::Scaling video_scalings[] = {sdl::Scaling::sharp, sdl::Scaling::vga};

// The arguments one option at a time, each with its value: attached (--frames=9) or the next
// argument.
class ArgumentReader {
  public:
    // Keeps references and copies neither, so the arguments and the error string must outlive the
    // reader. After each next_option the caller asks once for no_value, value or number_value; a
    // second value would swallow another argument.
    ArgumentReader(const std::vector<std::string>& args, std::string& error)
        : args_(args), error_(error) {}

    // Moves to the next option; false when none is left.
    bool next_option() {
        // Does not test that the argument looks like an option: a stray word comes out as an
        // option too, and read_option refuses it as unknown.
        if (next_ == args_.size()) return false;
        argument_ = args_[next_++];
        option_ = argument_;
        // Without this, the 9 of "--frames=9" would still be attached to a following "--force",
        // which would then be told that it takes no value.
        attached_.reset();
        // The split is at the first '=', so "--wav=a=b.wav" has the value "a=b.wav". Short options
        // are not split: "-h=1" stays whole and is unknown.
        if (const auto eq = option_.find('=');
            option_.starts_with("--") && eq != std::string::npos) {
            attached_ = option_.substr(eq + 1);
            option_.resize(eq);
        }
        return true;
    }
    const std::string& option() const { return option_; }
    // The argument as typed, with any attached value, for quoting an unknown option in full.
    const std::string& argument() const { return argument_; }

    // For switches: "--force=yes" is an error rather than a value silently dropped.
    bool no_value() {
        if (attached_) error_ = option_ + " takes no value";
        return !attached_;
    }
    // An attached value wins; otherwise the next argument is consumed as it stands, even with a
    // leading dash, which is what lets "--wav -" name standard output. An empty value, as in
    // "--wav=", counts as missing.
    bool value(std::string& out) {
        if (attached_) {
            out = *attached_;
        } else if (next_ < args_.size()) {
            out = args_[next_++];
        } else {
            // `out` is often a field of the options that may hold an earlier value. In "--png a
            // --png" it would still be "a", and the missing second value would go unnoticed.
            out.clear();
        }
        if (out.empty()) error_ = option_ + " needs a value";
        return !out.empty();
    }
    // Sets the error itself in both cases of failure, so callers just return false.
    bool number_value(std::uint32_t& out) {
        std::string text;
        if (!value(text)) return false;
        if (!parse_number(std::string_view(text), out)) {
            error_ = option_ + ": \"" + text + "\" is not a whole number";
            return false;
        }
        return true;
    }

  private:
    const std::vector<std::string>& args_;
    // The same string that read_option and parse_capture_arguments write to, so whichever of them
    // finds the problem, the message reaches the caller.
    std::string& error_;
    // Index of the first argument not yet taken, either as an option or as a value; it stops at
    // the size of args_.
    std::size_t next_ = 0;
    std::string argument_;
    std::string option_;
    // Empty for "--wav" but an empty string for "--wav=": the first takes the next argument, the
    // second is refused.
    std::optional<std::string> attached_;
};

// One option and its value into `options`.
bool read_option(ArgumentReader& reader, CaptureOptions& options, std::string& error) {
    const std::string& option = reader.option();
    // Remembers the first option of a group that was given, so that check_options_take_effect can
    // name it. With "--scaling vga --video-size 640x480" and no --video, the message speaks of
    // --scaling.
    const auto note_first = [&](std::string& given, std::initializer_list<std::string_view> of) {
        if (given.empty() && std::find(of.begin(), of.end(), option) != of.end()) given = option;
    };
    note_first(options.video_look_option, {"--video-size", "--scaling", "--video-quality"});
    note_first(options.png_choice_option, {"--from", "--every"});
    std::string text;
    std::uint32_t number = 0;
    // Reading goes on after this, so a wrong argument later, as in "--help --bogus", still makes
    // the command line invalid.
    if (option == "--help" || option == "-h") {
        if (!reader.no_value()) return false;
        options.show_help = true;
    } else if (option == "--version" || option == "-V") {
        if (!reader.no_value()) return false;
        options.show_version = true;
    } else if (option == "--force") {
        if (!reader.no_value()) return false;
        options.force = true;
    } else if (option == "--frames" || option == "--seconds") {
        const bool in_seconds = option == "--seconds";
        // A second length in the same unit replaces the first, "--frames 5 --frames 9" giving 9,
        // but the two units cannot be mixed. length_in_seconds means something only while
        // frame_total is set, hence the test of both.
        if (options.frame_total && options.length_in_seconds != in_seconds) {
            error = "give the length as --frames or as --seconds, not both";
            return false;
        }
        options.length_in_seconds = in_seconds;
        if (!in_seconds) {
            if (!reader.number_value(number)) return false;
            // Stored even when out of range: check_option_values refuses 0 or too many. A length
            // in seconds is held to its bounds at once, by frames_in_seconds.
            options.frame_total = number;
        } else {
            if (!reader.value(text)) return false;
            options.frame_total = frames_in_seconds(text);
            if (!options.frame_total) {
                error = "--seconds: \"" + text + "\" is not a length of " +
                        std::string(shortest_seconds) + " to " +
                        std::to_string(longest_whole_seconds) + " seconds (a decimal number)";
                return false;
            }
        }
    } else if (option == "--keys") {
        if (!reader.value(text) || !parse_key_list(text, options.keys, error)) return false;
    } else if (option == "--png") {
        if (!reader.value(options.png_dir)) return false;
    } else if (option == "--from") {
        if (!reader.number_value(options.png_from_frame)) return false;
    } else if (option == "--every") {
        if (!reader.number_value(options.png_every)) return false;
    } else if (option == "--wav") {
        if (!reader.value(options.wav_path)) return false;
    } else if (option == "--video") {
        if (!reader.value(options.video_path)) return false;
    } else if (option == "--sound") {
        if (!reader.value(text)) return false;
        if (!parse_sound_mode(text, options.sound)) {
            error = "--sound: \"" + text + "\" is not chip or card";
            return false;
        }
        // The mode alone cannot tell a default from a choice. With this flag, even "--sound chip"
        // is refused when no music is written.
        options.sound_given = true;
    } else if (option == "--flashes") {
        if (!reader.value(options.flashes_path)) return false;
    } else if (option == "--calm") {
        if (!reader.no_value()) return false;
        options.calm = true;
    } else if (option == "--video-size") {
        if (!reader.value(text)) return false;
        if (!parse_video_size(text, options.video_look)) {
            error = "--video-size: \"" + text +
                    "\" is not WxH with even numbers from 320x200 to 3840x2880";
            return false;
        }
    } else if (option == "--scaling") {
        if (!reader.value(text)) return false;
        // The names accepted and the choices listed in the error both come from video_scalings, so
        // they stay in step.
        const auto scaling = sdl::scaling_named(text, video_scalings);
        if (!scaling) {
            error = "--scaling: \"" + text + "\" is not " + sdl::scaling_choices(video_scalings);
            return false;
        }
        options.video_look.scaling = *scaling;
    } else if (option == "--video-quality") {
        if (!reader.value(text)) return false;
        const auto quality = std::find_if(std::begin(video_qualities), std::end(video_qualities),
                                          [&](const VideoQuality& q) { return text == q.name; });
        if (quality == std::end(video_qualities)) {
            error = "--video-quality: \"" + text + "\" is not best, good or small";
            return false;
        }
        options.video_look.crf = quality->crf;
    } else if (option == "--export-assets") {
        if (!reader.value(options.export_dir)) return false;
    } else {
        error = "unknown option \"" + reader.argument() + "\"";
        return false;
    }
    return true;
}

// The smallest video, 4:3, whose picture shows the scan lines of vga scaling.
sdl::PixelRect smallest_video_with_scan_lines() {
    // Has no upper bound: it ends because scan_line_look reports lines once the picture is high
    // enough. Steps of 2 from 200 keep to the even heights that parse_video_size accepts.
    for (int height = 200;; height += 2) {
        // Rounded up to an even width. For height 1000, 4:3 gives 1333 and so 1334; rounded down
        // to 1332, the width would leave room for only 999 rows of picture.
        const int width =
            (height * sdl::picture_aspect_width / sdl::picture_aspect_height + 1) / 2 * 2;
        const sdl::PixelRect picture =
            sdl::picture_rect_in_window(sdl::Scaling::vga, width, height);
        // Asks the same function as check_scan_lines_shown, so the size suggested to the user is
        // one that passes that check.
        if (sdl::scan_line_look(picture.height) != sdl::ScanLineLook::none) {
            return sdl::PixelRect{0, 0, width, height};
        }
    }
}

// Options that would do nothing: the video's look without a video, vga scaling where the
// video's picture has too few rows for its lines, PNG frame choices without --png.
bool check_options_take_effect(const CaptureOptions& options, std::string& error) {
    // The option's name was noted when it was read, so an option that repeats the default look is
    // refused too.
    if (!options.video_look_option.empty() && options.video_path.empty()) {
        error = options.video_look_option + " sets the video's look, and there is no --video";
        return false;
    }
    if (!options.png_choice_option.empty() && options.png_dir.empty()) {
        error = options.png_choice_option + " chooses the PNG frames, and there is no --png";
        return false;
    }
    // Either output is enough, as calm changes both the film and the measured picture. --png does
    // not count, because it writes the frames unchanged.
    if (options.calm && options.video_path.empty() && options.flashes_path.empty()) {
        error = "--calm shows the picture calmly, and there is no --video or --flashes";
        return false;
    }
    if (options.sound_given && options.wav_path.empty() && options.video_path.empty()) {
        error = "--sound sets the music's sound, and there is no --wav or --video";
        return false;
    }
    return true;
}

// Refuses a film whose vga scaling could not be seen, and names a size that works. The caller asks
// only when there is a video.
bool check_scan_lines_shown(const VideoLook& look, std::string& error) {
    if (look.scaling != sdl::Scaling::vga) return true;
    // The picture's own height decides, not the video's: a 1000x1000 video has black bars and a
    // 4:3 picture of just 750 rows.
    const sdl::PixelRect picture =
        sdl::picture_rect_in_window(look.scaling, look.width, look.height);
    if (sdl::scan_line_look(picture.height) != sdl::ScanLineLook::none) return true;
    const sdl::PixelRect smallest = smallest_video_with_scan_lines();
    error = "--scaling vga: a " + std::to_string(look.width) + "x" + std::to_string(look.height) +
            " video would show no scan lines (its picture has " + std::to_string(picture.height) +
            " rows); the smallest that shows them is --video-size " +
            std::to_string(smallest.width) + "x" + std::to_string(smallest.height);
    return false;
}

// The values against each other: --frames is there when anything is recorded and only then,
// and every frame number lies in the recording.
bool check_option_values(const CaptureOptions& options, std::string& error) {
    const bool records = !options.png_dir.empty() || !options.wav_path.empty() ||
                         !options.video_path.empty() || !options.flashes_path.empty();
    // Comes before the checks on the length, so "--scaling vga" alone is told about the missing
    // --video rather than about --frames.
    if (!check_options_take_effect(options, error)) return false;
    if (!options.video_path.empty() && !check_scan_lines_shown(options.video_look, error)) {
        return false;
    }
    if (!options.frame_total) {
        // The one use without a length is --export-assets with nothing recorded and no keys. An
        // empty command line ends here as well, since its export_dir is empty.
        if (records || !options.keys.empty() || options.export_dir.empty()) {
            error = "--frames N or --seconds S is needed to know how many frames to record";
            return false;
        }
        return true;
    }
    // A length needs an output that records, even next to --export-assets, which does not use it.
    if (!records) {
        error = std::string(options.length_in_seconds ? "--seconds" : "--frames") +
                " sets how much to record, and there is nothing to record it into: give "
                "--png DIR, --wav FILE, --video FILE or --flashes FILE";
        return false;
    }
    const std::uint32_t total = *options.frame_total;
    // Only --frames can fail here, as frames_in_seconds has already applied the bound; hence the
    // option named in the message. Past this point total - 1 cannot wrap below zero.
    if (total < 1 || total > max_capture_frames) {
        error = "--frames: " + std::to_string(total) + " is out of range 1 to " +
                std::to_string(max_capture_frames);
        return false;
    }
    const std::string last_frame = std::to_string(total - 1);
    for (const ScriptedKey& key : options.keys) {
        // With 20 frames the last one is 19, and a key after frame 19 is still allowed.
        if (key.after_frame >= total) {
            error = "--keys: frame " + std::to_string(key.after_frame) + " is out of range 0 to " +
                    last_frame;
            return false;
        }
    }
    if (options.png_from_frame >= total) {
        error = "--from: frame " + std::to_string(options.png_from_frame) +
                " is out of range 0 to " + last_frame;
        return false;
    }
    // The number is unsigned, so this refuses just 0, a step that would never reach another frame.
    if (options.png_every < 1) {
        error = "--every must be at least 1";
        return false;
    }
    return true;
}

}  // namespace

// On false, `error` holds the reason and `options` may be partly filled, so the caller must not
// act on them. The first problem found ends the reading.
bool parse_capture_arguments(const std::vector<std::string>& args, CaptureOptions& options,
                             std::string& error) {
    ArgumentReader reader(args, error);
    while (reader.next_option()) {
        if (!read_option(reader, options, error)) return false;
    }
    // Help and version need no length or output, so the checks between options are skipped for
    // them; otherwise "--help" alone would be asked for --frames.
    return options.show_help || options.show_version || check_option_values(options, error);
}
