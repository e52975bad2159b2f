/*
 * Runs the show from set-up to Escape: each frame is composed in the back buffer from the
 * background upwards and presented after the vertical retrace. One counter drives the phase;
 * others time the effect slots and move the scroller.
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
constexpr std::int16_t frames_per_effect = 1024;
constexpr std::int16_t effect_slots = 8;
constexpr std::uint32_t scroll_end = 0x5000;  // 20480: the strip's length in pixels
constexpr std::uint32_t scroll_step = 2;
}  // namespace

bool run_show() {
    std::int16_t last_key = 0;
    std::uint32_t frame_count = 0;
    std::int16_t effect_frames = 0;
    std::int16_t effect_index = 0;
    std::uint32_t scroll_pos = 0;

    back_buffer = static_cast<std::uint8_t*>(dos_alloc(frame_bytes));
    if (back_buffer == nullptr) {
        std::fprintf(stderr, "%s: not enough memory for the 64000-byte frame buffer\n",
                     program_name);
        return false;
    }
    build_plasma_table();
    set_show_palette();

    while (last_key != key_escape) {
        // Keeps the low 16 bits, so frame 32768 has phase -32768.
        const auto phase = static_cast<std::int16_t>(frame_count);
        clear_to_background();
        cycle_palette(phase);
        draw_scroller(scroll_pos);
        draw_effect(effect_index, phase);
        wait_vertical_retrace();
        present_frame();

        frame_count += 1;
        effect_frames = static_cast<std::int16_t>(effect_frames + 1);
        if (effect_frames >= frames_per_effect) {
            effect_frames = 0;
            // A round of the slots takes 8 * 1024 = 8192 frames.
            effect_index = static_cast<std::int16_t>((effect_index + 1) % effect_slots);
        }
        // Position 20480 is still drawn before the return to 0.
        scroll_pos = scroll_pos >= scroll_end ? 0 : scroll_pos + scroll_step;

        // The hidden show keeps its own last_key, so its Escape does not end this loop.
        if (poll_key(last_key) && last_key == hidden_show_key) run_hidden_show();
    }

    dos_free(back_buffer);
    return true;
}
