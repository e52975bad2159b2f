/*
 * Finds the stroke for a key given by USB usage, DOM code, name or typed character. One constant
 * table serves them all, and each lookup hands its own test to the same linear search. The table
 * lives for the whole run, so a returned pointer stays valid; a key it lacks gives nullptr, though
 * a printable character still gets a stroke.
 */
#include "platform/pc_keys.h"

#include <strings.h>

#include <array>

#include "platform/pc.h"

namespace {

// USB HID usages of the keyboard page: F1..F12 are 58..69.
constexpr std::uint16_t usage_f1 = 58;

// Keypad Enter gives the same stroke as Enter but has no name, so a test on name must allow for
// null.
constexpr std::array keys{
    PcKey{"Escape", "Escape", 41, key_stroke::escape, 0},
    PcKey{"Enter", "Enter", 40, key_stroke::enter, 0},
    PcKey{nullptr, "NumpadEnter", 88, key_stroke::enter, 0},
    PcKey{"Space", "Space", 44, key_stroke::space, ' '},
    PcKey{"Tab", "Tab", 43, key_stroke::tab, 0},
    PcKey{"Backspace", "Backspace", 42, key_stroke::backspace, 0},
    PcKey{"F1", "F1", usage_f1 + 0, key_stroke::extended(scan_code::function_key(1)), 0},
    PcKey{"F2", "F2", usage_f1 + 1, key_stroke::extended(scan_code::function_key(2)), 0},
    PcKey{"F3", "F3", usage_f1 + 2, key_stroke::extended(scan_code::function_key(3)), 0},
    PcKey{"F4", "F4", usage_f1 + 3, key_stroke::extended(scan_code::function_key(4)), 0},
    PcKey{"F5", "F5", usage_f1 + 4, key_stroke::extended(scan_code::function_key(5)), 0},
    PcKey{"F6", "F6", usage_f1 + 5, key_stroke::extended(scan_code::function_key(6)), 0},
    PcKey{"F7", "F7", usage_f1 + 6, key_stroke::extended(scan_code::function_key(7)), 0},
    PcKey{"F8", "F8", usage_f1 + 7, key_stroke::extended(scan_code::function_key(8)), 0},
    PcKey{"F9", "F9", usage_f1 + 8, key_stroke::extended(scan_code::function_key(9)), 0},
    PcKey{"F10", "F10", usage_f1 + 9, key_stroke::extended(scan_code::function_key(10)), 0},
    PcKey{"F11", "F11", usage_f1 + 10, key_stroke::extended(scan_code::function_key(11)), 0},
    PcKey{"F12", "F12", usage_f1 + 11, key_stroke::extended(scan_code::function_key(12)), 0},
    PcKey{"Insert", "Insert", 73, key_stroke::extended(scan_code::insert), 0},
    PcKey{"Home", "Home", 74, key_stroke::extended(scan_code::home), 0},
    PcKey{"PageUp", "PageUp", 75, key_stroke::extended(scan_code::page_up), 0},
    PcKey{"Delete", "Delete", 76, key_stroke::extended(scan_code::del), 0},
    PcKey{"End", "End", 77, key_stroke::extended(scan_code::end), 0},
    PcKey{"PageDown", "PageDown", 78, key_stroke::extended(scan_code::page_down), 0},
    PcKey{"Right", "ArrowRight", 79, key_stroke::extended(scan_code::right), 0},
    PcKey{"Left", "ArrowLeft", 80, key_stroke::extended(scan_code::left), 0},
    PcKey{"Down", "ArrowDown", 81, key_stroke::extended(scan_code::down), 0},
    PcKey{"Up", "ArrowUp", 82, key_stroke::extended(scan_code::up), 0},
};

// The first match in table order wins.
template <typename Matches>
const PcKey* find_key(Matches matches) {
    for (const PcKey& key : keys) {
        if (matches(key)) return &key;
    }
    return nullptr;
}

}  // namespace

const PcKey* pc_key_by_usb_usage(std::uint16_t usage) {
    return find_key([usage](const PcKey& key) { return key.usb_usage == usage; });
}

const PcKey* pc_key_by_dom_code(std::string_view code) {
    return find_key([code](const PcKey& key) { return code == key.dom_code; });
}

const PcKey* pc_key_by_name(std::string_view name) {
    // The null test comes first because a string_view cannot be built from null. The sizes must
    // agree since strncasecmp compares only name.size() characters: without that, Page would find
    // PageUp. The name needs no terminator.
    return find_key([name](const PcKey& key) {
        return key.name != nullptr && std::string_view(key.name).size() == name.size() &&
               strncasecmp(key.name, name.data(), name.size()) == 0;
    });
}

std::optional<KeyStroke> stroke_for_typed_character(char character) {
    // Rows that type nothing hold 0, so without the test for 0 a NUL character would match Escape,
    // the first row.
    if (const PcKey* key = find_key([character](const PcKey& k) {
            return k.typed_character != 0 && k.typed_character == character;
        })) {
        return key->stroke;
    }
    // Where char is signed, a byte such as 0xC3 would be negative; here it is 195 and fails the
    // upper limit.
    const auto code = static_cast<unsigned char>(character);
    if (code < 0x20 || code > 0x7E) return std::nullopt;
    return KeyStroke{code, 0};
}
