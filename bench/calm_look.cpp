// What calm changes and what it gives, over a stretch of either show, for the waits between a
// pixel's swings that calm could choose (with its five swings a second): the flashes of what it
// shows (more than a sixth of a field changing together within two frames, calm's threshold, and
// within three), how much of the picture differs from the frame, and calm's speed.
//
//   calm_look [--hidden] [--frames N] [WAIT ...]     (the default: 8192 frames, waits 16)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/picture/calm_view.h"
#include "platform/picture/flash_analysis.h"
#include "tools/capture/show_recorder.h"

namespace {

// Keeps the highest count of flashes in any one second. General and red are tracked apart, so the
// two may come from different seconds.
struct Worst {
    int general = 0, red = 0;
    void take(const std::vector<flashes::SecondOfFlashes>& seconds) {
        for (const auto& s : seconds) {
            general = std::max(general, s.general.flashes);
            red = std::max(red, s.red.flashes);
        }
    }
};

// Plays the show once for one wait, with calm's picture of each frame both compared with the frame
// itself and fed to the two analysers, then prints one line of results. The view and analysers are
// made anew, so nothing carries over from one wait to the next.
void measure(std::uint32_t frames, bool hidden, int wait) {
    calm::CalmView view(wait);
    flashes::Analyser two_frames({.field_share_divisor = 6});
    flashes::Analyser three_frames({.field_share_divisor = 6, .frames_together = 3});
    std::vector<std::uint8_t> picture(calm::picture_bytes);
    std::uint64_t pixels_changed = 0, frames_changed = 0, difference_sum = 0;
    int largest_difference = 0;
    double calm_seconds = 0;
    std::vector<ScriptedKey> keys;
    if (hidden) keys.push_back({0, *key_stroke_named("F1")});
    record_show(frames, keys, false, [&](const headless::PresentedFrame& frame) {
        // The clock runs around view.show alone, which keeps the show, the comparison and the
        // analysers out of calm's speed.
        const auto start = std::chrono::steady_clock::now();
        view.show(frame.pixels, *frame.palette, picture.data());
        calm_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bool changed = false;
        for (std::size_t p = 0; p < video_memory_bytes; ++p) {
            // A pixel counts by its worst channel: differences of 10, 0 and 4 make it one changed
            // pixel with a difference of 10.
            int most = 0;
            for (int c = 0; c < 3; ++c) {
                const int shown = picture[p * 4 + c];
                // The frame holds palette indices, so the colour meant is looked up in that
                // frame's palette and widened to the scale of the picture's bytes. The picture has
                // four bytes a pixel, of which the first three are compared.
                const int meant = widen_dac_value((*frame.palette)[frame.pixels[p]][c]);
                most = std::max(most, std::abs(shown - meant));
            }
            if (most == 0) continue;
            changed = true;
            ++pixels_changed;
            difference_sum += static_cast<std::uint64_t>(most);
            largest_difference = std::max(largest_difference, most);
        }
        frames_changed += changed ? 1 : 0;
        two_frames.add_colour_frame(picture.data());
        three_frames.add_colour_frame(picture.data());
        return true;
    });
    two_frames.finish();
    three_frames.finish();
    Worst two, three;
    two.take(two_frames.seconds());
    three.take(three_frames.seconds());
    const double pixel_frames = static_cast<double>(frames) * video_memory_bytes;
    // The average is taken over the changed pixels alone: two pixels off by 10 and 4 give 7.0
    // levels, however many match. With none changed the division is skipped and 0.0 printed.
    const auto changed = static_cast<double>(pixels_changed);
    std::printf(
        "%s show, %u frames, wait %2d: flashes at a sixth general %d red %d (within three frames "
        "%d, %d); pixels differing %.3f%% of all, by %.1f levels of 255 on average, at most %d; "
        "frames with any %.1f%%; calm %.0f frames/s\n",
        hidden ? "hidden" : "main", frames, wait, two.general, two.red, three.general, three.red,
        100.0 * changed / pixel_frames,
        changed > 0 ? static_cast<double>(difference_sum) / changed : 0.0, largest_difference,
        100.0 * static_cast<double>(frames_changed) / frames, frames / calm_seconds);
}

}  // namespace

int main(int argc, char** argv) {
    bool hidden = false;
    std::uint32_t frames = 8192;
    std::vector<int> waits;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hidden") == 0) {
            hidden = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            // Steps past the number, so that the loop does not take it for a wait. A --frames with
            // nothing after it goes to the branch below and ends in the usage message.
            frames = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            // atoi gives 0 for text that is no number, so an unknown option fails the range check
            // too.
            const int wait = std::atoi(argv[i]);
            if (wait < 1 || wait > 255) {
                std::fprintf(stderr, "usage: calm_look [--hidden] [--frames N] [WAIT 1-255 ...]\n");
                return 2;
            }
            waits.push_back(wait);
        }
    }
    if (waits.empty()) waits.push_back(calm::calm_swing_frames);
    // Measuring starts once all arguments are read, so --hidden and --frames apply to each wait
    // wherever they stand on the line.
    for (const int wait : waits) measure(frames, hidden, wait);
    return 0;
}
