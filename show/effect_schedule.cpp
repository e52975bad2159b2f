/*
 * Turns a slot number into the drawing calls of one main-show frame, passing the same phase to
 * each effect. Neighbouring slots share an effect, and slot 7 shares the tunnel with slot 0, so
 * something stays on screen across a change of slot.
 */
#include "effects/effects.h"
#include "show/show.h"
#include "video/palette.h"

namespace {
constexpr std::int16_t green = light_green_ramp_base;  // chain A with spread 3
constexpr std::int16_t orange = orange_ramp_base;      // chain A with spread 1
}  // namespace

void draw_effect(std::int16_t effect_index, std::int16_t phase) {
    switch (effect_index) {
        case 0:
            draw_dot_tunnel(phase);
            break;
        case 1:
            draw_dot_tunnel(phase);
            // Drawn after the tunnel, so the balls cover the dots they meet.
            draw_bob_chain_a(phase, green);
            break;
        case 2:
            draw_bob_chain_a(phase, green);
            break;
        case 3:
            draw_plasma_panel(phase);
            draw_bob_chain_a(phase, green);
            break;
        case 4:
            draw_plasma_panel(phase);
            break;
        case 5:
            draw_plasma_panel(phase);
            draw_bob_chain_a(phase, orange);
            break;
        case 6:
            draw_bob_chain_a(phase, orange);
            break;
        case 7:
            draw_dot_tunnel(phase);
            draw_bob_chain_a(phase, orange);
            break;
        default:
            break;  // the main loop keeps the index in 0..7
    }
}
