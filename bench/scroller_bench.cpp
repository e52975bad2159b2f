// The scroller's cost per frame, over every position of a whole turn of the strip.
#include <benchmark/benchmark.h>

#include <vector>

#include "effects/effects.h"
#include "video/frame.h"

namespace {

void draw_scroller_per_frame(benchmark::State& state) {
    std::vector<std::uint8_t> frame(frame_bytes, 0);
    std::uint8_t* const saved = back_buffer;
    back_buffer = frame.data();
    std::uint32_t scroll_pos = 0;
    for (auto _ : state) {
        draw_scroller(scroll_pos);
        benchmark::DoNotOptimize(frame.data());
        scroll_pos = scroll_pos >= 20480 ? 0 : scroll_pos + 2;
    }
    back_buffer = saved;
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(draw_scroller_per_frame);

}  // namespace
