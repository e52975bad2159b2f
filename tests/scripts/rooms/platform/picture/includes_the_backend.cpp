// The desktop's picture without SDL reaching into the SDL backend and its library, and up into
// the show: the include check must refuse it.
// clang-format off
#include "platform/picture/scan_lines.h"
#include "platform/pc.h"
#include "platform/vga_dac.h"
#include "base/output_file.h"
#include "platform/sdl/window.h"
#include <SDL.h>
#include "video/frame.h"
#include "../sdl/presenters.h"
