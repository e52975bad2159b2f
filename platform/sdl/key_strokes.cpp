// From SDL's key events to the strokes the PC's keyboard BIOS stored.
#include "platform/sdl/key_strokes.h"

#include "platform/pc_keys.h"

namespace sdl {

// SDL's scancodes are the USB HID keyboard usages that the key table is keyed by.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_SPACE == 44 && SDL_SCANCODE_F1 == 58 &&
              SDL_SCANCODE_UP == 82 && SDL_SCANCODE_KP_ENTER == 88);

std::optional<KeyStroke> stroke_for_key(SDL_Scancode key) {
    const PcKey* pc_key = pc_key_by_usb_usage(static_cast<std::uint16_t>(key));
    if (pc_key == nullptr || pc_key->typed_character != 0) return std::nullopt;
    return pc_key->stroke;
}

bool is_break_key(SDL_Keycode key, std::uint16_t modifiers) {
    return (modifiers & KMOD_CTRL) != 0 && (key == SDLK_c || key == SDLK_PAUSE);
}

std::optional<DesktopCommand> desktop_command_for_key(SDL_Keycode key, std::uint16_t modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) return DesktopCommand::full_screen;
    if (key == SDLK_PRINTSCREEN || (ctrl && key == SDLK_s)) return DesktopCommand::screenshot;
    if (key == SDLK_PAUSE && !ctrl) return DesktopCommand::pause;
    if (key == SDLK_VOLUMEUP || (ctrl && key == SDLK_UP)) return DesktopCommand::volume_up;
    if (key == SDLK_VOLUMEDOWN || (ctrl && key == SDLK_DOWN)) return DesktopCommand::volume_down;
    if (key == SDLK_AUDIOMUTE || key == SDLK_MUTE || (ctrl && key == SDLK_m)) {
        return DesktopCommand::mute;
    }
    if (ctrl && key == SDLK_l) return DesktopCommand::scan_lines;
    if (ctrl && key == SDLK_a) return DesktopCommand::sound_mode;
    return std::nullopt;
}

}  // namespace sdl
