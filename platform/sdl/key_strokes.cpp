// From SDL's key events to the strokes the PC's keyboard BIOS stored.
#include "platform/sdl/key_strokes.h"

#include <cstdint>
#include <string_view>

#include "platform/pc_keys.h"

namespace sdl {

// SDL's scancodes are the USB HID keyboard usages that the key table is keyed by.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_SPACE == 44 && SDL_SCANCODE_F1 == 58 &&
              SDL_SCANCODE_UP == 82 && SDL_SCANCODE_KP_ENTER == 88);

// A key missing from the table gives nothing, and neither does one that types a character: its
// stroke comes with the text event, and returning it here too would store it twice.
std::optional<KeyStroke> stroke_for_key(SDL_Scancode key) {
    const PcKey* pc_key = pc_key_by_usb_usage(static_cast<std::uint16_t>(key));
    if (pc_key == nullptr || pc_key->typed_character != 0) return std::nullopt;
    return pc_key->stroke;
}

std::optional<LauncherCommand> launcher_command_for_key(const SDL_Keysym& key) {
    // SDL's key code of a key that types a letter is that letter in the keyboard's layout.
    const char typed = key.sym > 0 && key.sym < 128 ? static_cast<char>(key.sym) : '\0';
    LauncherKeyPress press;
    press.letter = shortcut_letter(std::string_view(&typed, 1));
    press.usb_usage = static_cast<std::uint16_t>(key.scancode);
    press.ctrl = (key.mod & KMOD_CTRL) != 0;
    press.alt = (key.mod & KMOD_ALT) != 0;
    press.shift = (key.mod & KMOD_SHIFT) != 0;
    return launcher_command_for(press);
}

}  // namespace sdl
