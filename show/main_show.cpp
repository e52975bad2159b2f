/*
 * Runs the main show's frame loop and converts between a place in the show and the loops' state.
 * run_show resets that state, allocates the back buffer and prepares the plasma table and palette,
 * then for each frame draws, waits for the retrace, presents and advances the counters. A seek
 * overwrites the shared show_state between frames, so whichever loop is running goes on from the
 * new place.
 */
#include <cstdio>

#include "base/program_info.h"
#include "effects/effects.h"
#include "platform/pc.h"
#include "show/show.h"
#include "video/frame.h"
#include "video/palette.h"
#include "video/presentation.h"

namespace {
constexpr std::int16_t frames_per_effect = main_show_frames_per_effect;
constexpr std::int16_t effect_slots = 8;
constexpr std::uint32_t scroll_end = 0x5000;  // 20480: the strip's length in pixels
constexpr std::uint32_t scroll_step = 2;
// Positions run 0, 2, ... 20480 with both ends shown, so a cycle takes 20480 / 2 + 1 = 10241
// frames.
constexpr std::uint32_t scroll_period = scroll_end / scroll_step + 1;  // frames until it repeats
}  // namespace

ShowState show_state;

void set_show_place(const ShowPlace& place) {
    const std::uint32_t m = place.main_frames;
    show_state.frame_count = m;
    show_state.effect_frames = static_cast<std::int16_t>(m % frames_per_effect);
    show_state.effect_index = static_cast<std::int16_t>(m / frames_per_effect % effect_slots);
    // Must agree with the stepping in run_show: m = 10240 gives 20480, and m = 10241 gives 0
    // again.
    show_state.scroll_pos = m % scroll_period * scroll_step;
    show_state.in_hidden_show = place.in_hidden_show;
    show_state.hidden_frames = place.hidden_frames;
}

ShowPlace current_show_place() {
    return ShowPlace{show_state.frame_count, show_state.in_hidden_show, show_state.hidden_frames};
}

bool take_show_seek() {
    ShowPlace place;
    if (!show_seek_requested(place)) return false;
    set_show_place(place);
    return true;
}

bool run_show() {
    std::int16_t last_key = 0;
    set_show_place(ShowPlace{});
    ShowState& s = show_state;

    back_buffer = static_cast<std::uint8_t*>(dos_alloc(frame_bytes));
    if (back_buffer == nullptr) {
        std::fprintf(stderr, "%s: not enough memory for the 64000-byte frame buffer\n",
                     program_name);
        return false;
    }
    build_plasma_table();
    set_show_palette();

    while (last_key != key_escape) {
        take_show_seek();
        if (s.in_hidden_show) {
            run_hidden_show();  // a seek put the show there
            continue;
        }
        const auto phase = static_cast<std::int16_t>(s.frame_count);
        clear_to_background();
        cycle_palette(phase);
        draw_scroller(s.scroll_pos);
        draw_effect(s.effect_index, phase);
        wait_vertical_retrace();
        // Reported before frame_count advances, so the place is that of the frame about to be
        // presented.
        show_place_presenting(current_show_place());
        present_frame();

        s.frame_count += 1;
        s.effect_frames = static_cast<std::int16_t>(s.effect_frames + 1);
        if (s.effect_frames >= frames_per_effect) {
            s.effect_frames = 0;
            s.effect_index = static_cast<std::int16_t>((s.effect_index + 1) % effect_slots);
        }
        s.scroll_pos = s.scroll_pos >= scroll_end ? 0 : s.scroll_pos + scroll_step;

        // last_key keeps its old value when no key waits, so poll_key's result is tested too;
        // otherwise one press would reopen the hidden show on later frames.
        if (poll_key(last_key) && last_key == hidden_show_key) {
            s.in_hidden_show = true;
            s.hidden_frames = 0;  // every visit starts at phase 0
            run_hidden_show();
        }
    }

    dos_free(back_buffer);
    return true;
}
