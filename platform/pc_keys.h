// The one key table: every key the intro's PC keyboard knows, by a neutral identity, with the
// stroke it gives the BIOS buffer. A desktop, a web page and the capture tool each reach it by
// their own handle on a key: SDL scancodes and USB HID keyboard usages are the same numbers,
// the page has KeyboardEvent.code, the capture tool its --keys names. Whatever the path, a key
// gives the same stroke, as on a PC: Space is ASCII 32 with scan code 0x39.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keyboard_buffer.h"

struct PcKey {
    const char* name;         // as the capture tool's --keys writes it; nullptr: none
    const char* dom_code;     // KeyboardEvent.code of the key
    std::uint16_t usb_usage;  // USB HID keyboard usage (page 7), which is SDL_Scancode
    KeyStroke stroke;         // what the BIOS stores
    char typed_character;     // the character a desktop's text input gives for it, or 0
};

const PcKey* pc_key_by_usb_usage(std::uint16_t usage);
const PcKey* pc_key_by_dom_code(std::string_view code);
const PcKey* pc_key_by_name(std::string_view name);  // without regard to case

// The stroke for a character that arrives as text (a desktop's text input, a page's
// KeyboardEvent.key, a single character in --keys): the table's stroke when a key of the table
// types it (Space), the character with scan code 0 for other printable ASCII, nothing for the
// rest (control codes, bytes of non-ASCII characters).
std::optional<KeyStroke> stroke_for_typed_character(char character);
