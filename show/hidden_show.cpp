/*
 * Draws the plasma, the tunnel and both bob chains into one frame and repeats until Escape. It
 * relies on the back buffer, plasma table and palette that run_show prepares.
 */
#include "effects/effects.h"
#include "show/show.h"
#include "video/palette.h"
#include "video/presentation.h"

void run_hidden_show() {
    std::int16_t frame_count = 0;  // every visit starts at phase 0
    std::int16_t last_key = 0;

    while (last_key != key_escape) {
        clear_to_background();
        cycle_palette(frame_count);
        draw_plasma_panel(frame_count);
        draw_dot_tunnel(frame_count);
        draw_bob_chain_a(frame_count, orange_ramp_base);
        draw_bob_chain_b(frame_count, light_green_ramp_base);  // on top
        wait_vertical_retrace();
        present_frame();

        // Wraps from 32767 to -32768 and runs on.
        frame_count = static_cast<std::int16_t>(static_cast<std::uint16_t>(frame_count) + 1u);
        poll_key(last_key);  // only Escape means anything here
    }
}
