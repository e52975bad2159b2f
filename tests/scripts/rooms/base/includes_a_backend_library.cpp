// The shared room including a backend's library: the include check must refuse each, in this
// order, and let the system's and its own libraries' headers pass.
// clang-format off
#include <cstdio>
#include <png.h>
#include <adplug/hsc.h>
#include <SDL.h>
