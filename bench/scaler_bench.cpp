// The desktop's picture scaler on ten seconds of the show, frame after frame as the window gets
// them (so that the spans the scaler leaves alone count as they do on the screen), in each
// scaling mode at the default window, full screen on 1920 x 1080 and on a 4K monitor. The
// counter core_percent is the share of one core it takes at the show's 70.086 frames a second.
//
//   intro_bench --benchmark_filter=PictureScaler
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/picture/picture_scaler.h"
#include "platform/retrace_clock.h"
#include "show/show.h"

using namespace sdl;  // the desktop backend's names

namespace {

struct ShowFrame {
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> colours;  // the palette as the window's pixels
};

const std::vector<ShowFrame>& ten_seconds_of_the_show() {
    static const std::vector<ShowFrame> frames = [] {
        headless::reset({.record_frames = true});
        headless::end_after_frames(700);
        run_show();
        std::vector<ShowFrame> out;
        for (const auto& recorded : headless::recorded_frames()) {
            ShowFrame frame{recorded.pixels, std::vector<std::uint32_t>(256)};
            for (int i = 0; i < 256; ++i) {
                const DacEntry& e = recorded.palette[i];
                frame.colours[i] = 0xFF000000u | (std::uint32_t{widen_dac_value(e[0])} << 16) |
                                   (std::uint32_t{widen_dac_value(e[1])} << 8) |
                                   widen_dac_value(e[2]);
            }
            out.push_back(std::move(frame));
        }
        return out;
    }();
    return frames;
}

void BM_PictureScaler(benchmark::State& state, Scaling scaling, int width, int height) {
    const auto& frames = ten_seconds_of_the_show();
    const PixelRect rect = picture_rect_in_window(scaling, width, height);
    std::vector<std::uint32_t> target(static_cast<std::size_t>(rect.width) * rect.height);
    PictureScaler scaler;
    scaler.set_scaling(scaling);
    std::size_t k = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const ShowFrame& frame = frames[k++ % frames.size()];
        benchmark::DoNotOptimize(scaler.scale(frame.pixels.data(), frame.colours.data(),
                                              reinterpret_cast<std::uint8_t*>(target.data()),
                                              rect.width * 4, rect.width, rect.height));
    }
    const double seconds_per_frame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    constexpr double frames_per_s = double(vga_dot_clock_hz) / double(vga_dots_per_refresh);
    state.counters["core_percent"] = 100.0 * seconds_per_frame * frames_per_s;
}

}  // namespace

BENCHMARK_CAPTURE(BM_PictureScaler, nearest_960x720, Scaling::nearest, 960, 720);
BENCHMARK_CAPTURE(BM_PictureScaler, sharp_960x720, Scaling::sharp, 960, 720);
BENCHMARK_CAPTURE(BM_PictureScaler, integer_960x720, Scaling::integer, 960, 720);
BENCHMARK_CAPTURE(BM_PictureScaler, nearest_1920x1080, Scaling::nearest, 1920, 1080);
BENCHMARK_CAPTURE(BM_PictureScaler, sharp_1920x1080, Scaling::sharp, 1920, 1080);
BENCHMARK_CAPTURE(BM_PictureScaler, nearest_3840x2160, Scaling::nearest, 3840, 2160);
BENCHMARK_CAPTURE(BM_PictureScaler, sharp_3840x2160, Scaling::sharp, 3840, 2160);
BENCHMARK_CAPTURE(BM_PictureScaler, vga_1920x1080, Scaling::vga, 1920, 1080);
BENCHMARK_CAPTURE(BM_PictureScaler, vga_3840x2160, Scaling::vga, 3840, 2160);
