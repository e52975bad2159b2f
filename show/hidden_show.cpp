/*
 * Draws the plasma panel, dot tunnel and two bob chains frame after frame, with hidden_frames
 * supplying the phase, until Escape or a seek back to the main show ends the loop.
 */
#include "effects/effects.h"
#include "show/show.h"
#include "video/palette.h"
#include "video/presentation.h"

void run_hidden_show() {
    std::int16_t last_key = 0;
    ShowState& s = show_state;

    while (last_key != key_escape) {
        if (take_show_seek() && !s.in_hidden_show) return;  // a seek took the show back
        const auto phase = static_cast<std::int16_t>(s.hidden_frames);
        clear_to_background();
        cycle_palette(phase);
        draw_plasma_panel(phase);
        draw_dot_tunnel(phase);
        draw_bob_chain_a(phase, orange_ramp_base);
        draw_bob_chain_b(phase, light_green_ramp_base);  // on top
        wait_vertical_retrace();
        show_place_presenting(current_show_place());
        present_frame();

        s.hidden_frames += 1;
        poll_key(last_key);  // only Escape means anything here
    }
    // Left true, this would send run_show's next pass straight back in here.
    s.in_hidden_show = false;
}
