// The one key table, reached the three ways the backends and tools reach it.
#include "platform/pc_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct KeyCase {
    const char* name;      // the capture tool's --keys name
    const char* dom_code;  // KeyboardEvent.code
    std::uint16_t usb_usage;
    KeyStroke stroke;  // what a PC's keyboard BIOS stores for the key
};

// Usages from the USB HID usage tables (keyboard page), strokes from the PC BIOS.
constexpr KeyCase pc_cases[] = {
    {"Escape", "Escape", 0x29, {27, 0x01}},
    {"Enter", "Enter", 0x28, {13, 0x1C}},
    {"Space", "Space", 0x2C, {32, 0x39}},
    {"Tab", "Tab", 0x2B, {9, 0x0F}},
    {"Backspace", "Backspace", 0x2A, {8, 0x0E}},
    {"F1", "F1", 0x3A, {0, 59}},
    {"F2", "F2", 0x3B, {0, 60}},
    {"F10", "F10", 0x43, {0, 68}},
    {"F11", "F11", 0x44, {0, 133}},
    {"F12", "F12", 0x45, {0, 134}},
    {"Up", "ArrowUp", 0x52, {0, 72}},
    {"Down", "ArrowDown", 0x51, {0, 80}},
    {"Left", "ArrowLeft", 0x50, {0, 75}},
    {"Right", "ArrowRight", 0x4F, {0, 77}},
    {"Home", "Home", 0x4A, {0, 0x47}},
    {"End", "End", 0x4D, {0, 0x4F}},
    {"PageUp", "PageUp", 0x4B, {0, 0x49}},
    {"PageDown", "PageDown", 0x4E, {0, 0x51}},
    {"Insert", "Insert", 0x49, {0, 0x52}},
    {"Delete", "Delete", 0x4C, {0, 0x53}},
};

std::optional<KeyStroke> stroke_of(const PcKey* key) {
    if (key == nullptr) return std::nullopt;
    return key->stroke;
}

}  // namespace

TEST(PcKeys, EveryWayOfNamingAKeyGivesThePcStroke) {
    for (const KeyCase& c : pc_cases) {
        EXPECT_EQ(stroke_of(pc_key_by_name(c.name)), c.stroke) << c.name;
        EXPECT_EQ(stroke_of(pc_key_by_dom_code(c.dom_code)), c.stroke) << c.dom_code;
        EXPECT_EQ(stroke_of(pc_key_by_usb_usage(c.usb_usage)), c.stroke) << c.name;
    }
    EXPECT_EQ(stroke_of(pc_key_by_name("pageup")), (KeyStroke{0, 0x49}));
    EXPECT_EQ(stroke_of(pc_key_by_dom_code("NumpadEnter")), (KeyStroke{13, 0x1C}));
    EXPECT_EQ(stroke_of(pc_key_by_usb_usage(0x58)), (KeyStroke{13, 0x1C}));  // keypad Enter
}

TEST(PcKeys, TextGivesTheCharacterAndSpaceItsScanCode) {
    EXPECT_EQ(stroke_for_typed_character(' '), (KeyStroke{32, 0x39}));
    EXPECT_EQ(stroke_for_typed_character('a'), (KeyStroke{'a', 0}));
    EXPECT_EQ(stroke_for_typed_character('~'), (KeyStroke{'~', 0}));
    EXPECT_EQ(stroke_for_typed_character('\x1B'), std::nullopt);  // Escape is a key, not text
    EXPECT_EQ(stroke_for_typed_character('\x7F'), std::nullopt);
    EXPECT_EQ(stroke_for_typed_character('\xC3'), std::nullopt);  // a byte of a non-ASCII text
}

TEST(PcKeys, KeysOutsideTheTableGiveNothing) {
    for (const char* name : {"F0", "F13", "F01", "Esc", "", "ArrowUp", "NumpadEnter"}) {
        EXPECT_EQ(pc_key_by_name(name), nullptr) << '"' << name << '"';
    }
    for (const char* code : {"KeyA", "Digit1", "ShiftLeft", "F13", "escape", ""}) {
        EXPECT_EQ(pc_key_by_dom_code(code), nullptr) << '"' << code << '"';
    }
    for (const int usage : {0x00, 0x04, 0x1E, 0x68, 0xE1}) {  // none, A, 1, F13, left shift
        EXPECT_EQ(pc_key_by_usb_usage(static_cast<std::uint16_t>(usage)), nullptr) << usage;
    }
}
