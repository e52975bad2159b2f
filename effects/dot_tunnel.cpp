#include "effects/effects.h"

void draw_dot_tunnel(std::int16_t) {}
