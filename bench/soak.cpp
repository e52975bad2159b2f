// intro_soak [FRAMES]: runs the main show for a million frames (by default) on the headless PC
// with the music rendered beside it, visiting the hidden show every 50000 frames, and prints
// the frame rate and the memory in use near the start and at the end. The show allocates only
// its one back buffer, so the figures at the end must equal those at the start.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/parse_number.h"
#include "platform/headless/headless.h"
#include "platform/hsc_music.h"
#include "platform/pc.h"
#include "platform/retrace_clock.h"
#include "platform/show_timing.h"

namespace {

constexpr std::uint32_t hidden_show_every = 50000;
constexpr std::uint32_t hidden_show_frames = 200;
constexpr std::uint32_t report_every = 100000;

// Resident and peak resident memory of this process, and the bytes its allocations hold.
// Resident memory may still grow as pages are touched for the first time; the heap in use is
// what a leak would raise.
struct Memory {
    long rss_kib = 0;
    long peak_kib = 0;
    std::size_t heap_bytes = 0;
};

Memory read_memory() {
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") status >> m.rss_kib;
        if (key == "VmHWM:") status >> m.peak_kib;
    }
    m.heap_bytes = mallinfo2().uordblks;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint32_t frames = 1000000;
    if (argc > 1 && (!parse_number(argv[1], frames) || frames == 0)) {
        std::fprintf(stderr, "intro_soak: FRAMES is a whole number above 0, not \"%s\"\n", argv[1]);
        return 2;
    }
    headless::reset({.render_music = true});
    for (std::uint32_t f = hidden_show_every; f < frames; f += hidden_show_every) {
        headless::script_key(f, key_stroke::extended(scan_code::f1));
        headless::script_key(f + hidden_show_frames, key_stroke::escape);
    }
    headless::end_after_frames(frames);

    // The music is pulled in step with the frames: by the end of frame k, all samples up to
    // the start of frame k + 1.
    std::vector<std::int16_t> audio;
    std::uint64_t samples_done = 0;
    Memory at_start;
    Memory at_last_frame;
    auto started = std::chrono::steady_clock::now();
    auto lap = started;
    headless::on_present([&](const headless::PresentedFrame& frame) {
        const std::uint64_t due = music_sample_at_dot(frame.dot + vga_dots_per_refresh);
        audio.resize((due - samples_done) * HscMusic::channels);
        headless::render_music(audio.data(), due - samples_done);
        samples_done = due;
        const std::uint32_t done = frame.index + 1;
        if (done == 10000) at_start = read_memory();
        if (done == frames) at_last_frame = read_memory();
        if (done % report_every == 0) {
            const auto now = std::chrono::steady_clock::now();
            const double s = std::chrono::duration<double>(now - lap).count();
            const Memory m = read_memory();
            std::fprintf(stderr, "%8u frames  %8.0f frames/s  rss %ld KiB  heap %zu bytes\n", done,
                         report_every / s, m.rss_kib, m.heap_bytes);
            lap = now;
        }
    });

    std::FILE* keep_stdout = stdout;
    stdout = std::fopen("/dev/null", "w");  // the lifecycle's console lines
    const int status = intro_main();
    std::fclose(stdout);
    stdout = keep_stdout;

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const Memory& at_end = at_last_frame;
    std::printf("frames presented     %u (main and hidden show)\n", headless::frames_presented());
    std::printf("music rendered       %.1f s at %d Hz\n",
                static_cast<double>(samples_done) / HscMusic::sample_rate_hz,
                HscMusic::sample_rate_hz);
    std::printf("wall time            %.2f s\n", seconds);
    std::printf("frames per second    %.0f (%.0f times real time)\n",
                headless::frames_presented() / seconds,
                headless::frames_presented() / seconds / refresh_rate_hz);
    std::printf("memory at 10k frames rss %ld KiB, peak %ld KiB, heap in use %zu bytes\n",
                at_start.rss_kib, at_start.peak_kib, at_start.heap_bytes);
    std::printf("memory at last frame rss %ld KiB, peak %ld KiB, heap in use %zu bytes\n",
                at_end.rss_kib, at_end.peak_kib, at_end.heap_bytes);
    std::printf(
        "growth               rss %ld KiB, heap %lld bytes\n", at_end.rss_kib - at_start.rss_kib,
        static_cast<long long>(at_end.heap_bytes) - static_cast<long long>(at_start.heap_bytes));
    return status;
}
