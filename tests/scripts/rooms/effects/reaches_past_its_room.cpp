// A portable source that the include check must refuse, line by line (never compiled).
// The test expects the refusals in this order.
// clang-format off
#include "effects/effects.h"
#include "../platform/sdl/machine.h"
#include <SDL.h>
#include <adplug/hsc.h>
