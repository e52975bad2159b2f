// The page's keys: KeyboardEvent code and key to the PC's strokes, through the shared key table.
#include "platform/web/dom_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using Kind = DomKeyAction::Kind;

struct Case {
    std::string_view code;
    std::string_view key;
    bool ctrl;
    Kind kind;
    KeyStroke stroke;
};

// Codes and keys as a US layout's browser reports them, and a few from other layouts.
constexpr Case cases[] = {
    {"Escape", "Escape", false, Kind::stroke, {27, 0x01}},
    {"Enter", "Enter", false, Kind::stroke, {13, 0x1C}},
    {"NumpadEnter", "Enter", false, Kind::stroke, {13, 0x1C}},
    {"Backspace", "Backspace", false, Kind::stroke, {8, 0x0E}},
    {"Tab", "Tab", false, Kind::stroke, {9, 0x0F}},
    {"F1", "F1", false, Kind::stroke, {0, 0x3B}},
    {"F10", "F10", false, Kind::stroke, {0, 0x44}},
    {"F11", "F11", false, Kind::stroke, {0, 0x85}},
    {"F12", "F12", false, Kind::stroke, {0, 0x86}},
    {"ArrowUp", "ArrowUp", false, Kind::stroke, {0, 0x48}},
    {"Delete", "Delete", false, Kind::stroke, {0, 0x53}},
    // Space types a character and has a scan code of its own, once.
    {"Space", " ", false, Kind::stroke, {32, 0x39}},
    // Characters come by what they type, whatever the key's place.
    {"KeyA", "a", false, Kind::stroke, {'a', 0}},
    {"KeyA", "A", false, Kind::stroke, {'A', 0}},
    {"KeyQ", "a", false, Kind::stroke, {'a', 0}},  // AZERTY
    {"Digit1", "!", false, Kind::stroke, {'!', 0}},
    {"Numpad5", "5", false, Kind::stroke, {'5', 0}},
    // Keys the PC's buffer never saw: modifiers, dead keys, non-ASCII characters.
    {"ShiftLeft", "Shift", false, Kind::none, {}},
    {"ControlLeft", "Control", false, Kind::none, {}},
    {"BracketLeft", "Dead", false, Kind::none, {}},
    {"Semicolon", "\xc3\xb6", false, Kind::none, {}},  // German layout: o umlaut
    {"CapsLock", "CapsLock", false, Kind::none, {}},
    // Ctrl-C and Ctrl-Break end the show; other Ctrl keys are the browser's.
    {"KeyC", "c", true, Kind::break_show, {}},
    {"Pause", "Pause", true, Kind::break_show, {}},
    {"KeyA", "a", true, Kind::none, {}},
    {"F1", "F1", true, Kind::none, {}},
};

TEST(DomKeys, EachKeyGivesThePcsStroke) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " / " << c.key << (c.ctrl ? " + Ctrl" : ""));
        const DomKeyAction action = action_for_dom_key(c.code, c.key, c.ctrl);
        EXPECT_EQ(action.kind, c.kind);
        if (c.kind == Kind::stroke) {
            EXPECT_EQ(action.stroke, c.stroke);
        }
    }
}

// The launcher's keys by the page's events: the letter shortcuts by what the key types, the
// other keys by their place.
TEST(DomKeys, LauncherKeysGoByTheLetterTypedOrThePlace) {
    using C = LauncherCommand;
    struct LauncherCase {
        std::string_view code;
        std::string_view key;
        bool ctrl;
        bool alt;
        std::optional<LauncherCommand> command;
    };
    constexpr LauncherCase launcher_cases[] = {
        {"KeyM", "m", true, false, C::mute},
        {"KeyM", "M", true, false, C::mute},  // with Shift
        {"KeyM", "m", false, false, std::nullopt},
        {"KeyS", "s", true, false, C::screenshot},
        {"KeyL", "l", true, false, C::scan_lines},
        {"KeyC", "c", true, false, C::break_show},
        // A French AZERTY layout: M is right of L; QWERTY's M place types a comma.
        {"Semicolon", "m", true, false, C::mute},
        {"KeyM", ",", true, false, std::nullopt},
        // A Dvorak layout: L is in QWERTY's P place, and QWERTY's L place types N.
        {"KeyP", "l", true, false, C::scan_lines},
        {"KeyL", "n", true, false, std::nullopt},
        {"Enter", "Enter", false, true, C::full_screen},
        {"NumpadEnter", "Enter", false, true, C::full_screen},
        {"Enter", "Enter", false, false, std::nullopt},
        {"Pause", "Pause", false, false, C::pause},
        {"Pause", "Pause", true, false, C::break_show},
        {"ArrowUp", "ArrowUp", true, false, C::volume_up},
        {"ArrowDown", "ArrowDown", true, false, C::volume_down},
        {"ArrowUp", "ArrowUp", false, false, std::nullopt},
        {"AudioVolumeUp", "AudioVolumeUp", false, false, C::volume_up},
        {"AudioVolumeMute", "AudioVolumeMute", false, false, C::mute},
        {"PrintScreen", "PrintScreen", false, false, C::screenshot},
        {"F1", "F1", false, false, std::nullopt},
    };
    for (const LauncherCase& c : launcher_cases) {
        SCOPED_TRACE(testing::Message() << c.code << " / " << c.key << (c.ctrl ? " + Ctrl" : "")
                                        << (c.alt ? " + Alt" : ""));
        EXPECT_EQ(launcher_command_for(launcher_key_press(c.code, c.key, c.ctrl, c.alt)),
                  c.command);
    }
    // Ctrl-C by the letter too, as the PC's path sees it.
    EXPECT_EQ(action_for_dom_key("KeyI", "c", true).kind, Kind::break_show);  // Dvorak
    EXPECT_EQ(action_for_dom_key("KeyC", "j", true).kind, Kind::none);
}

}  // namespace
