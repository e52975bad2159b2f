/*
 * Each drawing routine here only appends its arguments to one shared list, in call order. Nothing
 * in this code empties that list, so a test clears it before each run.
 */
#include "tests/sequence/recorded_effects.h"

#include "effects/effects.h"
#include "platform/headless/headless.h"

std::vector<DrawCall> draw_calls;
bool table_built_with_buffer = false;
bool table_built_before_palette = false;

namespace {
// The count is read before the frame being drawn is presented, so calls for the first frame carry
// 0.
void record(Routine routine, std::int64_t argument, std::int16_t colour_base = 0) {
    draw_calls.push_back({routine, argument, colour_base, headless::frames_presented()});
}
}  // namespace

std::uint8_t plasma_table[plasma_table_bytes];

void build_plasma_table() {
    record(Routine::build_plasma_table, 0);
    table_built_with_buffer = headless::allocated();
    // Black in entry 63 counts as no palette yet; it must be sampled during this call, as later
    // loading would hide the order.
    table_built_before_palette = headless::dac()[63] == DacEntry{0, 0, 0};
}
void draw_plasma_panel(std::int16_t phase) {
    record(Routine::plasma, phase);
}
void draw_dot_tunnel(std::int16_t phase) {
    record(Routine::tunnel, phase);
}
void draw_bob_chain_a(std::int16_t phase, std::int16_t base) {
    record(Routine::chain_a, phase, base);
}
void draw_bob_chain_b(std::int16_t phase, std::int16_t base) {
    record(Routine::chain_b, phase, base);
}
void draw_scroller(std::uint32_t scroll_pos) {
    record(Routine::scroller, scroll_pos);
}
