// The music's processor time, as the desktop's audio callback spends it: ten seconds of the song
// in blocks of 1024 frames, the chip's sound alone, the chip's sound with the AdLib card
// following it (what the desktop and the page do in chip mode, ready for a switch), and the
// card's sound; and the card alone. Each figure of the song is also given as a multiple of real
// time.
//
//   intro_bench --benchmark_filter=Music
#include <benchmark/benchmark.h>

#include <vector>

#include "assets/assets.h"
#include "platform/card_sound.h"
#include "platform/hsc_music.h"

namespace {

constexpr std::size_t block_frames = 1024;
constexpr std::size_t blocks_per_run = 10 * HscMusic::sample_rate_hz / block_frames;

enum class Played { chip, chip_with_card_following, card };

void measure_music(benchmark::State& state, Played played) {
    std::vector<std::int16_t> block(block_frames * HscMusic::channels);
    for (auto _ : state) {
        state.PauseTiming();
        HscMusic music;
        music.load(compiled_music_module, music_module_bytes);
        CardSound card;
        state.ResumeTiming();
        for (std::size_t b = 0; b < blocks_per_run; ++b) {
            music.render(block.data(), block_frames);
            if (played != Played::chip) {
                card.play(block.data(), block_frames,
                          played == Played::card ? SoundMode::card : SoundMode::chip);
            }
            benchmark::DoNotOptimize(block.data());
        }
    }
    const double seconds_of_music =
        static_cast<double>(blocks_per_run * block_frames) / HscMusic::sample_rate_hz;
    state.counters["x_real_time"] = benchmark::Counter(
        seconds_of_music * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MusicChip(benchmark::State& state) {
    measure_music(state, Played::chip);
}
void BM_MusicChipWithCardFollowing(benchmark::State& state) {
    measure_music(state, Played::chip_with_card_following);
}
void BM_MusicCard(benchmark::State& state) {
    measure_music(state, Played::card);
}
// The card alone, over the same ten seconds of the chip's sound rendered beforehand.
void BM_MusicCardAlone(benchmark::State& state) {
    HscMusic music;
    music.load(compiled_music_module, music_module_bytes);
    std::vector<std::int16_t> song(blocks_per_run * block_frames * HscMusic::channels);
    music.render(song.data(), blocks_per_run * block_frames);
    std::vector<std::int16_t> block(song.size());
    for (auto _ : state) {
        state.PauseTiming();
        block = song;
        CardSound card;
        state.ResumeTiming();
        card.process(block.data(), blocks_per_run * block_frames);
        benchmark::DoNotOptimize(block.data());
    }
}

BENCHMARK(BM_MusicChip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicChipWithCardFollowing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicCardAlone)->Unit(benchmark::kMillisecond);

}  // namespace
