#include "effects/effects.h"

std::uint8_t plasma_table[plasma_table_bytes];

void build_plasma_table() {}
void draw_plasma_panel(std::int16_t) {}
