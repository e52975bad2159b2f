#include "effects/effects.h"

void draw_bob_chain_a(std::int16_t, std::int16_t) {}
void draw_bob_chain_b(std::int16_t, std::int16_t) {}
