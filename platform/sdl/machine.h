// The desktop PC's VGA behind platform/pc.h (machine.cpp): the DAC and the retrace clock.
#pragma once

#include "platform/vga_dac.h"

namespace sdl {

// The DAC as the show's port writes left it (the show's thread).
const DacPalette& dac_palette();
// Retraces are counted from now on: the mode switch starts the monitor's timing afresh.
void restart_retrace_clock();

}  // namespace sdl
