#include "effects/effects.h"

void draw_scroller(std::uint32_t) {}
