// What the tests of the desktop's sound keys need to hear:
//
//   sound_probe pause-gap RAW WAV         RAW (what SDL's disk driver wrote: 16-bit stereo at
//                                         the chip's rate) is the song of WAV (render_music's
//                                         output) with one stretch of silence put in, the
//                                         pause; prints the sample frames before, in and after it
//   sound_probe volume-levels RAW WAV     RAW is the song of WAV at levels of 0 to 10 tenths;
//                                         prints each level held for at least 10 callbacks
//
//   sound_probe sound-switch RAW BEFORE AFTER
//                                         RAW is the song of BEFORE up to a switch at a
//                                         callback's start, then the song of AFTER from there on,
//                                         until silence (render_music's two sounds: --sound card
//                                         and chip); prints the frames of each
//
//   sound_probe finds RAW CAPTURED       RAW holds the music of CAPTURED (the capture tool's
//                                         WAV, mono: the chip's left channel), sample for
//                                         sample, in its left channel; prints where
//
// Both recordings start with the silence SDL wrote before the song started; the song is found
// in them by its first sound.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t channels = 2;
constexpr std::size_t callback_frames = 1024;
constexpr std::size_t wav_header_bytes = 44;

int fail(const std::string& message) {
    std::fprintf(stderr, "sound_probe: %s\n", message.c_str());
    return 1;
}

std::vector<std::int16_t> read_samples(const std::string& path, std::size_t skip_bytes) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples;
    for (std::size_t i = skip_bytes; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(
            static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
    }
    return samples;
}

// The song's first frame in the recording: where its first sound is, less the silence that
// begins the song itself.
std::size_t song_start(const std::vector<std::int16_t>& recorded,
                       const std::vector<std::int16_t>& song, bool& found) {
    std::size_t song_first = 0;
    while (song_first < song.size() && song[song_first] == 0) ++song_first;
    std::size_t recorded_first = 0;
    while (recorded_first < recorded.size() && recorded[recorded_first] == 0) ++recorded_first;
    found = song_first < song.size() && recorded_first < recorded.size() &&
            recorded_first / channels >= song_first / channels;
    return found ? recorded_first / channels - song_first / channels : 0;
}

bool frame_equal(const std::vector<std::int16_t>& a, std::size_t a_frame,
                 const std::vector<std::int16_t>& b, std::size_t b_frame, int tenths = 10) {
    for (std::size_t c = 0; c < channels; ++c) {
        const int scaled = b[b_frame * channels + c] * tenths / 10;
        if (a[a_frame * channels + c] != scaled) return false;
    }
    return true;
}

bool frame_silent(const std::vector<std::int16_t>& a, std::size_t frame) {
    return a[frame * channels] == 0 && a[frame * channels + 1] == 0;
}

int pause_gap(const std::string& raw, const std::string& wav) {
    const auto recorded = read_samples(raw, 0);
    const auto song = read_samples(wav, wav_header_bytes);
    bool found = false;
    const std::size_t start = song_start(recorded, song, found);
    if (!found) return fail("no sound in the recording");
    const std::size_t recorded_frames = recorded.size() / channels;
    const std::size_t song_frames = song.size() / channels;
    std::size_t r = start;
    std::size_t s = 0;
    while (r < recorded_frames && s < song_frames && frame_equal(recorded, r, song, s)) ++r, ++s;
    const std::size_t before = s;
    // The pause: silence, while the song stands still.
    std::size_t gap = 0;
    while (r < recorded_frames && frame_silent(recorded, r)) ++r, ++gap;
    // Silence the song itself has at this point was counted as pause: give it back.
    std::size_t song_silence = 0;
    while (s + song_silence < song_frames && frame_silent(song, s + song_silence)) ++song_silence;
    const std::size_t taken_back = std::min(song_silence, gap);
    gap -= taken_back;
    r -= taken_back;
    std::size_t after = 0;
    while (r < recorded_frames && s < song_frames && frame_equal(recorded, r, song, s)) {
        ++r, ++s, ++after;
    }
    // What follows is the silence after the stop command, or the end of the file.
    std::size_t rest_sound = 0;
    for (; r < recorded_frames; ++r) rest_sound += frame_silent(recorded, r) ? 0 : 1;
    std::printf(
        "song from frame %zu: %zu frames, then %zu frames of silence, then %zu frames "
        "of the song going on; %zu frames of other sound after that\n",
        start, before, gap, after, rest_sound);
    return rest_sound == 0 ? 0 : 1;
}

int volume_levels(const std::string& raw, const std::string& wav) {
    const auto recorded = read_samples(raw, 0);
    const auto song = read_samples(wav, wav_header_bytes);
    bool found = false;
    const std::size_t start = song_start(recorded, song, found);
    if (!found) return fail("no sound in the recording");
    const std::size_t frames = std::min(recorded.size() / channels - start, song.size() / channels);
    int held_level = -1;
    std::size_t held_callbacks = 0;
    int reported = -1;
    std::string levels;
    for (std::size_t chunk = 0; chunk + callback_frames <= frames; chunk += callback_frames) {
        int level = -1;  // the highest level that explains the whole callback
        for (int tenths = 10; tenths >= 0 && level < 0; --tenths) {
            bool all = true;
            for (std::size_t f = chunk; f < chunk + callback_frames && all; ++f) {
                all = frame_equal(recorded, start + f, song, f, tenths);
            }
            if (all) level = tenths;
        }
        if (level != held_level) held_callbacks = 0;
        held_level = level;
        if (++held_callbacks == 10 && level != reported) {
            levels += (levels.empty() ? "" : " ") + (level < 0 ? "other" : std::to_string(level));
            reported = level;
        }
    }
    std::printf("%s\n", levels.c_str());
    return 0;
}

int sound_switch(const std::string& raw, const std::string& before_wav,
                 const std::string& after_wav) {
    const auto recorded = read_samples(raw, 0);
    const auto before = read_samples(before_wav, wav_header_bytes);
    const auto after = read_samples(after_wav, wav_header_bytes);
    bool found = false;
    const std::size_t start = song_start(recorded, before, found);
    if (!found) return fail("no sound in the recording");
    const std::size_t recorded_frames = recorded.size() / channels;
    const std::size_t song_frames = std::min(before.size(), after.size()) / channels;
    std::size_t r = start;
    std::size_t s = 0;
    while (r < recorded_frames && s < song_frames && frame_equal(recorded, r, before, s)) ++r, ++s;
    const std::size_t before_frames = s;
    // The switch comes between callbacks; the first frames after it may match either sound.
    const std::size_t switch_at = (r / callback_frames) * callback_frames;
    s -= r - switch_at;
    r = switch_at;
    std::size_t after_frames = 0;
    while (r < recorded_frames && s < song_frames && frame_equal(recorded, r, after, s)) {
        ++r, ++s, ++after_frames;
    }
    std::size_t rest_sound = 0;
    for (; r < recorded_frames; ++r) rest_sound += frame_silent(recorded, r) ? 0 : 1;
    std::printf(
        "song from frame %zu: %zu frames of the first sound, then %zu of the second from "
        "frame %zu on; %zu frames of other sound after that\n",
        start, before_frames, after_frames, switch_at, rest_sound);
    return rest_sound == 0 ? 0 : 1;
}

int finds(const std::string& raw, const std::string& captured_wav) {
    const auto recorded = read_samples(raw, 0);
    const auto captured = read_samples(captured_wav, wav_header_bytes);
    std::size_t anchor = 0;  // the first sound of the capture, where a match can be told
    while (anchor < captured.size() && captured[anchor] == 0) ++anchor;
    if (anchor == captured.size()) return fail("the captured music is silent");
    const std::size_t recorded_frames = recorded.size() / channels;
    for (std::size_t r = anchor; r + captured.size() - anchor <= recorded_frames; ++r) {
        if (recorded[r * channels] != captured[anchor]) continue;
        const std::size_t first = r - anchor;
        std::size_t k = 0;
        while (k < captured.size() && recorded[(first + k) * channels] == captured[k]) ++k;
        if (k == captured.size()) {
            std::printf("the captured %zu frames are the recording's from frame %zu on\n",
                        captured.size(), first);
            return 0;
        }
    }
    return fail("the recording does not hold the captured music");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "pause-gap" && argc == 4) return pause_gap(argv[2], argv[3]);
    if (command == "volume-levels" && argc == 4) return volume_levels(argv[2], argv[3]);
    if (command == "sound-switch" && argc == 5) return sound_switch(argv[2], argv[3], argv[4]);
    if (command == "finds" && argc == 4) return finds(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: sound_probe pause-gap RAW WAV\n"
                 "       sound_probe volume-levels RAW WAV\n"
                 "       sound_probe sound-switch RAW BEFORE AFTER\n"
                 "       sound_probe finds RAW CAPTURED\n");
    return 2;
}
