// render_music [--passes N] [--module FILE.bin] [--sound chip|card] OUTPUT.wav
//
// Plays the intro's song through the intro's own player (AdPlug's HSC player on the emulated
// OPL2, ticked at the BIOS timer rate in sample time) as fast as the machine allows, and writes
// whole passes of it, from order position 0 up to the moment the song comes back there, as a
// 16-bit stereo WAV at the chip's rate. Prints the pass length, the level and the speed. With
// --sound card the song is the AdLib card's sound (platform/card_sound.h), from its first sample
// on, as the desktop plays it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "base/output_file.h"
#include "base/parse_number.h"
#include "platform/card_sound.h"
#include "platform/hsc_music.h"

namespace {

// No song is longer than the order list's 51 positions of 64 rows at the slowest speed, 16
// ticks a row.
constexpr std::uint64_t max_ticks_per_pass = 51 * 64 * 16;

struct Rendering {
    std::vector<std::int16_t> stereo;           // interleaved left, right
    std::vector<std::uint64_t> pass_end_ticks;  // the tick that begins the next pass, per pass
    bool complete = false;
};

// Renders tick by tick until the song has come back to position 0 `passes` times.
Rendering render_passes(HscMusic& music, int passes) {
    Rendering out;
    bool left_position_0 = false;
    for (std::uint64_t tick = 0; tick < max_ticks_per_pass * static_cast<std::uint64_t>(passes);
         ++tick) {
        const std::uint64_t frames = hsc_tick_sample(tick + 1) - hsc_tick_sample(tick);
        const std::size_t at = out.stereo.size();
        out.stereo.resize(at + frames * HscMusic::channels);
        music.render(out.stereo.data() + at, frames);  // runs tick `tick` first
        if (music.song_position() != 0) {
            left_position_0 = true;
        } else if (left_position_0) {
            // This tick began the next pass: its frames belong to it, not to the one just ended.
            left_position_0 = false;
            out.pass_end_ticks.push_back(tick);
            if (static_cast<int>(out.pass_end_ticks.size()) == passes) {
                out.stereo.resize(hsc_tick_sample(tick) * HscMusic::channels);
                out.complete = true;
                return out;
            }
        }
    }
    return out;
}

void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool write_wav(const std::string& path, const std::vector<std::int16_t>& stereo,
               std::string& error) {
    const auto data_bytes = static_cast<std::uint32_t>(stereo.size() * 2);
    const std::uint32_t rate = HscMusic::sample_rate_hz;
    const std::uint32_t block = HscMusic::channels * 2;
    std::string out;
    out.reserve(44 + data_bytes);
    out += "RIFF";
    put_le(out, 36 + data_bytes, 4);
    out += "WAVEfmt ";
    put_le(out, 16, 4);
    put_le(out, 1, 2);  // PCM
    put_le(out, HscMusic::channels, 2);
    put_le(out, rate, 4);
    put_le(out, rate * block, 4);
    put_le(out, block, 2);
    put_le(out, 16, 2);
    out += "data";
    put_le(out, data_bytes, 4);
    for (const std::int16_t s : stereo) put_le(out, static_cast<std::uint16_t>(s), 2);
    return write_output_file(path, out.data(), out.size(), error);
}

double dbfs(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1.0) / 32768.0);
}

int usage() {
    std::fprintf(stderr,
                 "usage: render_music [--passes N] [--module FILE.bin] [--sound chip|card] "
                 "OUTPUT.wav\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int passes = 1;
    std::string module_path;
    std::string out_path;
    SoundMode sound = SoundMode::chip;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--passes" && i + 1 < argc) {
            if (!parse_number(argv[++i], passes) || passes < 1) return usage();
        } else if (arg == "--sound" && i + 1 < argc) {
            if (!parse_sound_mode(argv[++i], sound)) return usage();
        } else if (arg == "--module" && i + 1 < argc) {
            module_path = argv[++i];
        } else if (out_path.empty() && !arg.starts_with("--")) {
            out_path = arg;
        } else {
            return usage();
        }
    }
    if (out_path.empty()) return usage();

    std::vector<std::uint8_t> module(compiled_music_module,
                                     compiled_music_module + music_module_bytes);
    if (!module_path.empty()) {
        std::ifstream in(module_path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "render_music: cannot read %s\n", module_path.c_str());
            return 1;
        }
        module.assign(std::istreambuf_iterator<char>(in), {});
    }

    HscMusic music;
    if (!music.load(module.data(), module.size())) {
        std::fprintf(stderr, "render_music: the player rejects the module (%zu bytes)\n",
                     module.size());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    Rendering rendering = render_passes(music, passes);
    if (sound == SoundMode::card) {
        CardSound card;
        card.process(rendering.stereo.data(), rendering.stereo.size() / HscMusic::channels);
    }
    const double render_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!rendering.complete) {
        std::fprintf(stderr, "render_music: the song never came back to order position 0\n");
        return 1;
    }
    std::string error;
    if (!write_wav(out_path, rendering.stereo, error)) {
        std::fprintf(stderr, "render_music: %s\n", error.c_str());
        return 1;
    }

    // Levels of the left channel: the right one is the same signal a sample later.
    double sum_squares = 0;
    int peak = 0;
    for (std::size_t i = 0; i < rendering.stereo.size(); i += HscMusic::channels) {
        const int s = rendering.stereo[i];
        sum_squares += static_cast<double>(s) * s;
        peak = std::max(peak, std::abs(s));
    }
    const double frames = static_cast<double>(rendering.stereo.size() / HscMusic::channels);
    const double rms = std::sqrt(sum_squares / std::max(frames, 1.0));
    const double audio_s = frames / HscMusic::sample_rate_hz;
    const std::uint64_t first_pass_ticks = rendering.pass_end_ticks.front();
    const double pass_s =
        static_cast<double>(hsc_tick_sample(first_pass_ticks)) / HscMusic::sample_rate_hz;
    std::printf("%s: %d pass(es), the first %.2f s (%llu ticks)\n", out_path.c_str(), passes,
                pass_s, static_cast<unsigned long long>(first_pass_ticks));
    std::printf("peak %d (%.1f dBFS), RMS %.0f (%.1f dBFS)\n", peak, dbfs(peak), rms, dbfs(rms));
    std::printf("rendered %.1f s of music in %.2f s: %.0f times real time\n", audio_s, render_s,
                audio_s / render_s);
    return 0;
}
