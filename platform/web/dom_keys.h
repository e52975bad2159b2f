// What a key pressed in the page means to the PC, from the DOM KeyboardEvent's code (the key's
// place, whatever the layout) and key (what it types). The key table's keys come by code; a
// key that types a character (Space) and every other printable key come by the character,
// as a desktop's text input gives them. Ctrl-C and Ctrl-Break (the launcher's keys, by the
// letter typed and the key's place) end the show as Escape would; other Ctrl combinations
// stay the browser's.
#pragma once

#include <string_view>

#include "platform/keyboard_buffer.h"
#include "platform/launcher_keys.h"

struct DomKeyAction {
    enum class Kind { none, stroke, break_show };
    Kind kind = Kind::none;
    KeyStroke stroke{};  // for Kind::stroke
};

DomKeyAction action_for_dom_key(std::string_view code, std::string_view key, bool ctrl);

// The key press as the launcher's key table takes it (launcher_keys.h): the letter the key
// types, and its place by code.
LauncherKeyPress launcher_key_press(std::string_view code, std::string_view key, bool ctrl,
                                    bool alt, bool shift = false);
