// From SDL's key events to the strokes the PC's keyboard BIOS stored.
#include "platform/scan_codes.h"
#include "platform/sdl/sdl_pc.h"

namespace sdl_pc {

std::optional<KeyStroke> stroke_for_key(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: return KeyStroke{27, scan_code::escape};
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyStroke{13, scan_code::enter};
        case SDLK_BACKSPACE: return KeyStroke{8, scan_code::backspace};
        case SDLK_TAB: return KeyStroke{9, scan_code::tab};
        case SDLK_HOME: return KeyStroke{0, scan_code::home};
        case SDLK_UP: return KeyStroke{0, scan_code::up};
        case SDLK_PAGEUP: return KeyStroke{0, scan_code::page_up};
        case SDLK_LEFT: return KeyStroke{0, scan_code::left};
        case SDLK_RIGHT: return KeyStroke{0, scan_code::right};
        case SDLK_END: return KeyStroke{0, scan_code::end};
        case SDLK_DOWN: return KeyStroke{0, scan_code::down};
        case SDLK_PAGEDOWN: return KeyStroke{0, scan_code::page_down};
        case SDLK_INSERT: return KeyStroke{0, scan_code::insert};
        case SDLK_DELETE: return KeyStroke{0, scan_code::del};
        default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return KeyStroke{0, scan_code::function_key(static_cast<int>(key - SDLK_F1) + 1)};
    }
    return std::nullopt;
}

std::optional<KeyStroke> stroke_for_character(char character) {
    const auto code = static_cast<unsigned char>(character);
    if (code < 32 || code > 126) return std::nullopt;  // control codes come as key events
    return KeyStroke{code, 0};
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
    return std::nullopt;
}

}  // namespace sdl_pc
