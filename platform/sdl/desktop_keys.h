// What the launcher's own keys do on the desktop (desktop_keys.cpp): main thread.
#pragma once

#include "platform/sdl/key_strokes.h"

namespace sdl {

void run_desktop_command(LauncherCommand command);

}  // namespace sdl
