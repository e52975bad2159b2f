// The launcher's own keys, one table for the desktop and the page: full screen, a screenshot,
// pause, the music's level, the scan lines, the AdLib card's sound, calm, and the break that
// ends the show. None of them reaches the show as a key.
//
// A letter shortcut (Ctrl+S, Ctrl+M, Ctrl+L, Ctrl+A, Ctrl+K, Ctrl+C) is the key that types that
// letter in the user's layout, as the menus of a desktop name them: on a French AZERTY keyboard
// Ctrl+M is the key right of L, the one marked M. The other keys go by their place: Enter, Pause,
// the arrows, the media keys. Each backend describes a key press by what it knows of it: the
// desktop by SDL's key code (the letter) and scancode (a USB HID usage), the page by the
// KeyboardEvent's key and code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class LauncherCommand {
    break_show,  // Ctrl-C and Ctrl-Break: the show ends as on Escape
    full_screen,
    screenshot,
    pause,
    volume_up,
    volume_down,
    mute,
    scan_lines,
    sound_mode,  // the chip's sound or the AdLib card's (card_sound.h)
    calm,        // the picture with its flashes held down (platform/picture/calm_view.h)
};

struct LauncherKeyPress {
    char letter = 0;              // the letter the key types, 'a' to 'z' whatever the case; or 0
    std::uint16_t usb_usage = 0;  // the key's place as a USB HID keyboard usage; or 0
    std::string_view dom_code;    // or as KeyboardEvent.code
    bool ctrl = false;
    bool alt = false;
};

std::optional<LauncherCommand> launcher_command_for(const LauncherKeyPress& press);

// The letter a key types, for LauncherKeyPress: from SDL's key code or a KeyboardEvent's key
// (one character), lower case; 0 for anything but a letter of the alphabet.
char shortcut_letter(std::string_view typed);

// Whether a held key repeats the command (only the music's level steps do; the rest happen
// once a press).
bool launcher_command_repeats(LauncherCommand command);

// The command's name, by which the page finds what it does: "full_screen", "mute", ...
const char* launcher_command_name(LauncherCommand command);
