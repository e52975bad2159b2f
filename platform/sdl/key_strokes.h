// What a key event means to the desktop (key_strokes.cpp).
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/keyboard_buffer.h"
#include "platform/launcher_keys.h"

namespace sdl {

// The stroke that a key event gives the BIOS buffer, by the key's place on the keyboard
// (platform/pc_keys.h); none for keys that type a character, which come from text input.
std::optional<KeyStroke> stroke_for_key(SDL_Scancode key);
// The launcher's own key that a key event is, if any (platform/launcher_keys.h): Ctrl-C and
// Ctrl-Break, full screen, screenshot, pause, volume, the scan lines of vga scaling.
std::optional<LauncherCommand> launcher_command_for_key(const SDL_Keysym& key);

}  // namespace sdl
