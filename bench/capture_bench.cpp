// Capture speed, on one core: the show recorded as PNG files, as a WAV file alone, as the
// flash report, and as a plain copy of every frame to memory (the cost of running the show
// itself). Each figure is
// given in frames per second and as a multiple of real time, 70.086 frames per second.
//
//   intro_bench --benchmark_filter=Capture
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/show_timing.h"
#include "tools/capture/capture.h"
#include "tools/capture/show_recorder.h"
#include "video/frame.h"

namespace {

constexpr std::uint32_t frames_per_run = 700;  // ten seconds of the show

// Times each run of the body and gives the capture's speed as counters. `prepare` runs before
// each timed run, untimed.
template <typename Prepare, typename Body>
void measure_capture(benchmark::State& state, Prepare prepare, Body body) {
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        body();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double frames_per_s = static_cast<double>(state.iterations()) * frames_per_run / seconds;
    state.counters["frames_per_s"] = frames_per_s;
    state.counters["x_real_time"] = frames_per_s / refresh_rate_hz;
}

std::filesystem::path scratch_directory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "capture-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

void run_tool_or_fail(benchmark::State& state, const CaptureOptions& options) {
    if (run_capture(options) != 0) state.SkipWithError("the capture failed");
}

// The frames as they come, each with its palette copied into a ring of a few frames in
// memory: the show and the recorder's own cost, what any consumer of the frames starts from.
void BM_CaptureRawFrames(benchmark::State& state) {
    constexpr std::size_t ring_frames = 8;
    std::vector<std::uint8_t> frames(ring_frames * frame_bytes);
    std::vector<DacPalette> palettes(ring_frames);
    measure_capture(
        state, [] {},
        [&] {
            record_show({}, frames_per_run, {}, false, [&](const headless::PresentedFrame& frame) {
                const std::size_t slot = frame.index % ring_frames;
                std::memcpy(&frames[slot * frame_bytes], frame.pixels, frame_bytes);
                palettes[slot] = *frame.palette;
                return true;
            });
            benchmark::DoNotOptimize(frames.data());
        });
}
BENCHMARK(BM_CaptureRawFrames)->Unit(benchmark::kMillisecond);

void BM_CapturePng(benchmark::State& state) {
    const auto dir = scratch_directory();
    CaptureOptions options;
    options.frame_total = frames_per_run;
    options.png_dir = (dir / "frames").string();
    options.show_progress = false;
    // Each run writes into a fresh directory, as a user's capture would.
    const auto clear = [&] { std::filesystem::remove_all(options.png_dir); };
    measure_capture(state, clear, [&] { run_tool_or_fail(state, options); });
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CapturePng)->Unit(benchmark::kMillisecond);

void BM_CaptureWav(benchmark::State& state) {
    const auto dir = scratch_directory();
    CaptureOptions options;
    options.frame_total = frames_per_run;
    options.wav_path = (dir / "music.wav").string();
    options.show_progress = false;
    const auto clear = [&] { std::filesystem::remove(options.wav_path); };
    measure_capture(state, clear, [&] { run_tool_or_fail(state, options); });
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CaptureWav)->Unit(benchmark::kMillisecond);

// The flash report (--flashes) of the main show (0) and of the hidden show (1, F1 after the
// first frame): the analyser's cost over the show's own.
void BM_CaptureFlashes(benchmark::State& state) {
    const auto dir = scratch_directory();
    CaptureOptions options;
    options.frame_total = frames_per_run;
    options.flashes_path = (dir / "flashes.txt").string();
    if (state.range(0) == 1) options.keys.push_back({0, *key_stroke_named("F1")});
    options.show_progress = false;
    const auto clear = [&] { std::filesystem::remove(options.flashes_path); };
    measure_capture(state, clear, [&] { run_tool_or_fail(state, options); });
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CaptureFlashes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
