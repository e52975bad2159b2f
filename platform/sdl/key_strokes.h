// What a key event means to the desktop (key_strokes.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/keyboard_buffer.h"

namespace sdl {

// The stroke that a key event gives the BIOS buffer, by the key's place on the keyboard
// (platform/pc_keys.h); none for keys that type a character, which come from text input.
std::optional<KeyStroke> stroke_for_key(SDL_Scancode key);
// Ctrl-C and Ctrl-Break.
bool is_break_key(SDL_Keycode key, std::uint16_t modifiers);
// The desktop's own keys (full screen, screenshot, pause, volume, the scan lines of vga
// scaling, the card's sound); none reaches the show.
enum class DesktopCommand {
    full_screen,
    screenshot,
    pause,
    volume_up,
    volume_down,
    mute,
    scan_lines,
    sound_mode
};
std::optional<DesktopCommand> desktop_command_for_key(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace sdl
