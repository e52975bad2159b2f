#include "tools/capture/options.h"

#include "platform/pc_keys.h"
#include "tools/common/parse_number.h"

const char* const capture_usage =
    R"(usage: intro-capture --frames N [options]
       intro-capture --export-assets DIR

Runs the intro's show on a machine with virtual time and records it exactly: the same
arguments give the same files on every run.

  --frames N           record presented frames 0 to N-1 (1 to 1000000), numbered over both
                       shows in the order they are presented; then every show loop ends as if
                       Escape had been pressed
  --keys F:KEY[,...]   KEY waits in the keyboard buffer when the show polls the keyboard after
                       presenting frame F; several keys at one frame keep their order. KEY is
                       Escape, Enter, Space, Tab, Backspace, F1-F12, Up, Down, Left, Right,
                       Home, End, PageUp, PageDown, Insert, Delete or one printable character.
                       F1 opens the hidden show.
  --png DIR            each frame as DIR/frame-NNNNNN.png, 8-bit indexed with the palette as
                       it stood when the frame was presented
  --from F             the first frame written as PNG (default 0)
  --every K            write every K-th frame as PNG, counted from --from (default 1)
  --wav FILE           the music of the recorded frames, 16-bit PCM at 49716 Hz; frame k
                       starts at k x 800 x 449 / 25175000 seconds
  --video FILE         an MP4 (H.264, 4:3, 25175000/359200 frames per second, music muxed in);
                       needs ffmpeg on PATH
  --export-assets DIR  the compiled-in data as raw files: music_module.hsc, font.bin,
                       ball_sprite.bin, scroll_text.bin, background_picture.bin
  --force              overwrite existing files
  --help               this text

Exit status: 0 done, 1 failed while recording, 2 bad arguments (nothing written),
128 + signal number when interrupted.
)";

namespace {

// Splits "F:KEY,F:KEY". A key that is itself ',' or ':' is a single character right after the
// colon, so "4:,,5::" holds ',' at frame 4 and ':' at frame 5.
bool parse_key_list(std::string_view list, std::vector<ScriptedKey>& keys, std::string& error) {
    std::size_t pos = 0;
    while (pos < list.size()) {
        const std::size_t colon = list.find(':', pos);
        if (colon == std::string_view::npos) {
            error = "--keys: expected FRAME:KEY in \"" + std::string(list.substr(pos)) + "\"";
            return false;
        }
        std::uint32_t frame = 0;
        const std::string_view frame_text = list.substr(pos, colon - pos);
        if (!parse_number(frame_text, frame)) {
            error = "--keys: \"" + std::string(frame_text) + "\" is not a frame number";
            return false;
        }
        const std::size_t key_start = colon + 1;
        std::size_t key_end = list.find(',', key_start);
        if (key_end == key_start) {  // the key is ',' itself: a separator or the end follows
            ++key_end;
            if (key_end < list.size() && list[key_end] != ',') key_end = list.find(',', key_end);
        }
        if (key_end == std::string_view::npos) key_end = list.size();
        const std::string_view name = list.substr(key_start, key_end - key_start);
        const auto stroke = key_stroke_named(name);
        if (!stroke) {
            error = "--keys: unknown key name \"" + std::string(name) + "\"";
            return false;
        }
        keys.push_back(ScriptedKey{frame, *stroke});
        pos = key_end + 1;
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

std::optional<KeyStroke> key_stroke_named(std::string_view name) {
    if (name.size() == 1) return stroke_for_typed_character(name[0]);
    if (const PcKey* key = pc_key_by_name(name)) return key->stroke;
    return std::nullopt;
}

bool parse_capture_arguments(const std::vector<std::string>& args, CaptureOptions& options,
                             std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::optional<std::string> attached;  // --option=value
        if (const auto eq = option.find('='); option.starts_with("--") && eq != std::string::npos) {
            attached = option.substr(eq + 1);
            option.resize(eq);
        }
        const auto takes_no_value = [&] {
            if (attached) error = option + " takes no value";
            return !attached;
        };
        const auto value = [&](std::string& out) {
            if (attached) {
                out = *attached;
            } else if (i + 1 < args.size()) {
                out = args[++i];
            } else {
                error = option + " needs a value";
                return false;
            }
            if (out.empty()) {
                error = option + " needs a value";
                return false;
            }
            return true;
        };
        const auto number_value = [&](std::uint32_t& out) {
            std::string text;
            if (!value(text)) return false;
            if (!parse_number(std::string_view(text), out)) {
                error = option + ": \"" + text + "\" is not a whole number";
                return false;
            }
            return true;
        };

        std::string text;
        std::uint32_t number = 0;
        if (option == "--help" || option == "-h") {
            if (!takes_no_value()) return false;
            options.show_help = true;
        } else if (option == "--force") {
            if (!takes_no_value()) return false;
            options.force = true;
        } else if (option == "--frames") {
            if (!number_value(number)) return false;
            options.frame_total = number;
        } else if (option == "--keys") {
            if (!value(text) || !parse_key_list(text, options.keys, error)) return false;
        } else if (option == "--png") {
            if (!value(options.png_dir)) return false;
        } else if (option == "--from") {
            if (!number_value(options.png_from_frame)) return false;
        } else if (option == "--every") {
            if (!number_value(options.png_every)) return false;
        } else if (option == "--wav") {
            if (!value(options.wav_path)) return false;
        } else if (option == "--video") {
            if (!value(options.video_path)) return false;
        } else if (option == "--export-assets") {
            if (!value(options.export_dir)) return false;
        } else {
            error = "unknown option \"" + args[i] + "\"";
            return false;
        }
    }
    if (options.show_help) return true;

    const bool records = !options.png_dir.empty() || !options.wav_path.empty() ||
                         !options.video_path.empty() || !options.keys.empty();
    if (!options.frame_total) {
        if (records || options.export_dir.empty()) {
            error = "--frames N is needed to know how many frames to record";
            return false;
        }
        return true;
    }
    const std::uint32_t total = *options.frame_total;
    if (total < 1 || total > max_capture_frames) {
        error = "--frames: " + std::to_string(total) + " is out of range 1 to " +
                std::to_string(max_capture_frames);
        return false;
    }
    const std::string last_frame = std::to_string(total - 1);
    for (const ScriptedKey& key : options.keys) {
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
    if (options.png_every < 1) {
        error = "--every must be at least 1";
        return false;
    }
    return true;
}
