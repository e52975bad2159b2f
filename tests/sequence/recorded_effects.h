// Stand-ins for the drawing routines that record each call, so the show loops' sequencing can
// be checked call by call: which routine, with which phase and colour base, in which frame.
#pragma once

#include <cstdint>
#include <vector>

enum class Routine { build_plasma_table, plasma, tunnel, chain_a, chain_b, scroller };

struct DrawCall {
    Routine routine;
    std::int64_t argument = 0;     // phase, or scroll_pos for the scroller
    std::int16_t colour_base = 0;  // chains only
    std::uint32_t frame = 0;       // frames presented before the call
    bool operator==(const DrawCall&) const = default;
};

extern std::vector<DrawCall> draw_calls;
// Palette entry 63 and whether the back buffer was held, as seen when the table was built.
extern bool table_built_with_buffer;
extern bool table_built_before_palette;
