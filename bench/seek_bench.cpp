// Seeking's figures: how long the music's snapshots take to build (the whole table, up to the
// farthest moment, as the desktop's thread builds it from the start of the music), how much
// memory they hold, and how long a seek takes once they are there: the player set to a moment's
// sample from its snapshot, for moments spread over the song's first pass (goal: at most
// 50 ms) and over the first ten minutes (goal: at most 250 ms). The frame needs no more: the
// show's state at a moment is set in closed form.
//
//   intro_bench --benchmark_filter=Seek
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>

#include "assets/assets.h"
#include "platform/music_snapshots.h"
#include "platform/show_moment.h"
#include "platform/show_timing.h"

namespace {

// Built once for the seek figures; the build itself is measured apart.
MusicSnapshots& table() {
    static const std::unique_ptr<MusicSnapshots> built = [] {
        auto snapshots = std::make_unique<MusicSnapshots>();
        const std::atomic<bool> stop{false};
        snapshots->build(compiled_music_module, music_module_bytes, stop);
        return snapshots;
    }();
    return *built;
}

void BM_SeekSnapshotBuild(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        MusicSnapshots snapshots;
        const std::atomic<bool> stop{false};
        snapshots.build(compiled_music_module, music_module_bytes, stop);
        bytes = snapshots.memory_bytes();
    }
    state.counters["snapshots"] = static_cast<double>(MusicSnapshots::snapshot_count());
    state.counters["memory_kB"] = static_cast<double>(bytes) / 1000.0;
    state.counters["music_s"] =
        static_cast<double>(MusicSnapshots::snapshot_sample(MusicSnapshots::snapshot_count() - 1)) /
        HscMusic::sample_rate_hz;
}
BENCHMARK(BM_SeekSnapshotBuild)->Unit(benchmark::kMillisecond)->Iterations(1);

// Seeks to moments drawn at random within the first `seconds` of the show, each the worst of
// them reported too: the time to a fresh player at the moment's sample, ready to play.
void measure_seeks(benchmark::State& state, double seconds) {
    MusicSnapshots& snapshots = table();
    std::mt19937 random(37);
    const auto last = static_cast<std::uint32_t>(seconds * refresh_rate_hz);
    std::uniform_int_distribution<std::uint32_t> frame(0, last);
    double worst_ms = 0;
    for (auto _ : state) {
        const std::uint64_t sample = music_sample_of_frame(frame(random));
        const auto begun = std::chrono::steady_clock::now();
        HscMusic music;
        CardSound card;
        music.load(compiled_music_module, music_module_bytes);
        snapshots.seek(music, card, sample);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - begun;
        worst_ms = std::max(worst_ms, took.count());
        benchmark::DoNotOptimize(music.samples_rendered());
    }
    state.counters["worst_ms"] = worst_ms;
}

void BM_SeekWithinTheFirstPass(benchmark::State& state) {
    measure_seeks(state, 191.0);
}
void BM_SeekWithinTenMinutes(benchmark::State& state) {
    measure_seeks(state, 600.0);
}
BENCHMARK(BM_SeekWithinTheFirstPass)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SeekWithinTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
