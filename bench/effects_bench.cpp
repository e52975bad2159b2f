// The cost of each drawing routine, of a whole frame of every slot of the schedule and of the
// hidden show, and of the floor every frame pays: two 64000-byte copies (the background into
// the back buffer, the back buffer to the screen). The retrace wait is left out: it is the
// frame's timing, not its work.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/headless/headless.h"
#include "show/show.h"
#include "video/frame.h"
#include "video/palette.h"
#include "video/presentation.h"

namespace {

// The show's set-up, as run_show does it before its first frame.
void set_up_show() {
    static std::vector<std::uint8_t> frame(frame_bytes);
    static const bool done = [] {
        headless::reset({});
        back_buffer = frame.data();
        build_plasma_table();
        set_show_palette();
        return true;
    }();
    (void)done;
}

// Each iteration draws the next phase, so the costs are averaged over the show's motion.
template <typename Draw>
void run_phases(benchmark::State& state, Draw draw) {
    set_up_show();
    std::int16_t phase = 0;
    for (auto _ : state) {
        draw(phase);
        benchmark::ClobberMemory();
        phase = static_cast<std::int16_t>(phase + 1);
    }
}

void copy_two_frames() {
    std::memcpy(back_buffer, background_picture, frame_bytes);
    benchmark::ClobberMemory();
    std::memcpy(screen, back_buffer, frame_bytes);
    benchmark::ClobberMemory();
}

// The floor's time per iteration in this run, in nanoseconds (0 until measured).
double floor_nanoseconds = 0;

// The processor time of this process in nanoseconds: unlike the wall clock, it does not count
// the time other processes of a busy machine take the processor away.
double processor_nanoseconds() {
    return static_cast<double>(std::clock()) * (1e9 / CLOCKS_PER_SEC);
}

// Runs the benchmark's loop and returns its processor time per iteration in nanoseconds.
template <typename Body>
double timed_loop(benchmark::State& state, Body body) {
    const double start = processor_nanoseconds();
    for (auto _ : state) body();
    return (processor_nanoseconds() - start) / static_cast<double>(state.iterations());
}

void floor_two_frame_copies(benchmark::State& state) {
    set_up_show();
    floor_nanoseconds = timed_loop(state, copy_two_frames);
}
BENCHMARK(floor_two_frame_copies);

// Sets the frame's counter x_floor, its processor time over the floor's in the same run (the
// floor measured here when its benchmark was filtered out).
void count_against_floor(benchmark::State& state, double frame_nanoseconds) {
    if (floor_nanoseconds == 0) {
        const double start = processor_nanoseconds();
        for (int i = 0; i < 100000; ++i) copy_two_frames();
        floor_nanoseconds = (processor_nanoseconds() - start) / 100000;
    }
    state.counters["x_floor"] = frame_nanoseconds / floor_nanoseconds;
}

void routine_build_plasma_table(benchmark::State& state) {
    set_up_show();
    for (auto _ : state) {
        build_plasma_table();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(routine_build_plasma_table)->Unit(benchmark::kMicrosecond);

void routine_draw_plasma_panel(benchmark::State& state) {
    run_phases(state, draw_plasma_panel);
}
BENCHMARK(routine_draw_plasma_panel);

void routine_draw_dot_tunnel(benchmark::State& state) {
    run_phases(state, draw_dot_tunnel);
}
BENCHMARK(routine_draw_dot_tunnel);

void routine_draw_bob_chain_a(benchmark::State& state) {
    const auto colour_base = static_cast<std::int16_t>(state.range(0));
    run_phases(state, [colour_base](std::int16_t phase) { draw_bob_chain_a(phase, colour_base); });
}
BENCHMARK(routine_draw_bob_chain_a)->Arg(64)->Arg(128);

void routine_draw_bob_chain_b(benchmark::State& state) {
    run_phases(state, [](std::int16_t phase) { draw_bob_chain_b(phase, 128); });
}
BENCHMARK(routine_draw_bob_chain_b);

void routine_cycle_palette(benchmark::State& state) {
    run_phases(state, cycle_palette);
}
BENCHMARK(routine_cycle_palette);

void routine_draw_scroller(benchmark::State& state) {
    set_up_show();
    std::uint32_t scroll_pos = 0;
    for (auto _ : state) {
        draw_scroller(scroll_pos);
        benchmark::ClobberMemory();
        scroll_pos = scroll_pos >= 20480 ? 0 : scroll_pos + 2;
    }
}
BENCHMARK(routine_draw_scroller);

// One main-show frame of the slot given, from the background to the screen, with its x_floor.
void frame_main_show_slot(benchmark::State& state) {
    set_up_show();
    const auto slot = static_cast<std::int16_t>(state.range(0));
    std::uint32_t scroll_pos = 0;
    std::int16_t phase = 0;
    const double frame = timed_loop(state, [slot, &scroll_pos, &phase] {
        clear_to_background();
        cycle_palette(phase);
        draw_scroller(scroll_pos);
        draw_effect(slot, phase);
        present_frame();
        benchmark::ClobberMemory();
        scroll_pos = scroll_pos >= 20480 ? 0 : scroll_pos + 2;
        phase = static_cast<std::int16_t>(phase + 1);
    });
    count_against_floor(state, frame);
}
BENCHMARK(frame_main_show_slot)->DenseRange(0, 7);

// One hidden-show frame: the heaviest frame of the program, whose x_floor has the goal of at
// most 5.
void frame_hidden_show(benchmark::State& state) {
    set_up_show();
    std::int16_t phase = 0;
    const double frame = timed_loop(state, [&phase] {
        clear_to_background();
        cycle_palette(phase);
        draw_plasma_panel(phase);
        draw_dot_tunnel(phase);
        draw_bob_chain_a(phase, 64);
        draw_bob_chain_b(phase, 128);
        present_frame();
        benchmark::ClobberMemory();
        phase = static_cast<std::int16_t>(phase + 1);
    });
    count_against_floor(state, frame);
}
BENCHMARK(frame_hidden_show);

}  // namespace
