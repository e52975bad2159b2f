// What a key pressed in the page means to the PC, from the DOM KeyboardEvent's code (the key's
// place, whatever the layout) and key (what it types). The key table's keys come by code; a
// key that types a character (Space) and every other printable key come by the character,
// as a desktop's text input gives them. Ctrl-C and Ctrl-Break end the show as Escape would;
// other Ctrl combinations stay the browser's.
#pragma once

#include <string_view>

#include "platform/keyboard_buffer.h"

struct DomKeyAction {
    enum class Kind { none, stroke, break_show };
    Kind kind = Kind::none;
    KeyStroke stroke{};  // for Kind::stroke
};

DomKeyAction action_for_dom_key(std::string_view code, std::string_view key, bool ctrl);
