#include "tools/capture/options.h"

#include "base/parse_number.h"
#include "platform/pc_keys.h"

const char* const capture_usage =
    R"(usage: tornpaper-capture --frames N [options]
       tornpaper-capture --export-assets DIR

Runs the intro's show on a machine with virtual time and records it exactly: the
same arguments give the same files on every run.

  --frames N           record presented frames 0 to N-1 (1 to 1000000), numbered
                       over both shows in the order they are presented; then
                       every show loop ends as if Escape had been pressed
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
  --video FILE         an MP4 (H.264, 4:3, 25175000/359200 frames per second,
                       music muxed in); needs ffmpeg on PATH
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
complete file is written into it. A FILE that is a link is followed, when the
recording starts, to what it stands for.

Exit status: 0 done, 1 failed while recording, 2 bad arguments (nothing
written), 128 + signal number when interrupted.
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

namespace {

// The arguments one option at a time, each with its value: attached (--frames=9) or the next
// argument.
class ArgumentReader {
  public:
    ArgumentReader(const std::vector<std::string>& args, std::string& error)
        : args_(args), error_(error) {}

    // Moves to the next option; false when none is left.
    bool next_option() {
        if (next_ == args_.size()) return false;
        argument_ = args_[next_++];
        option_ = argument_;
        attached_.reset();
        if (const auto eq = option_.find('=');
            option_.starts_with("--") && eq != std::string::npos) {
            attached_ = option_.substr(eq + 1);
            option_.resize(eq);
        }
        return true;
    }
    const std::string& option() const { return option_; }
    const std::string& argument() const { return argument_; }

    bool no_value() {
        if (attached_) error_ = option_ + " takes no value";
        return !attached_;
    }
    bool value(std::string& out) {
        if (attached_) {
            out = *attached_;
        } else if (next_ < args_.size()) {
            out = args_[next_++];
        } else {
            out.clear();
        }
        if (out.empty()) error_ = option_ + " needs a value";
        return !out.empty();
    }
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
    std::string& error_;
    std::size_t next_ = 0;
    std::string argument_;
    std::string option_;
    std::optional<std::string> attached_;
};

// One option and its value into `options`.
bool read_option(ArgumentReader& reader, CaptureOptions& options, std::string& error) {
    const std::string& option = reader.option();
    std::string text;
    std::uint32_t number = 0;
    if (option == "--help" || option == "-h") {
        if (!reader.no_value()) return false;
        options.show_help = true;
    } else if (option == "--version" || option == "-V") {
        if (!reader.no_value()) return false;
        options.show_version = true;
    } else if (option == "--force") {
        if (!reader.no_value()) return false;
        options.force = true;
    } else if (option == "--frames") {
        if (!reader.number_value(number)) return false;
        options.frame_total = number;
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
    } else if (option == "--export-assets") {
        if (!reader.value(options.export_dir)) return false;
    } else {
        error = "unknown option \"" + reader.argument() + "\"";
        return false;
    }
    return true;
}

// The values against each other: --frames is there when anything is recorded, and every frame
// number lies in the recording.
bool check_option_values(const CaptureOptions& options, std::string& error) {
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

}  // namespace

bool parse_capture_arguments(const std::vector<std::string>& args, CaptureOptions& options,
                             std::string& error) {
    ArgumentReader reader(args, error);
    while (reader.next_option()) {
        if (!read_option(reader, options, error)) return false;
    }
    return options.show_help || options.show_version || check_option_values(options, error);
}
