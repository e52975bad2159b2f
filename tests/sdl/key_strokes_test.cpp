// The desktop's key events as the PC's keyboard BIOS would have stored them.
#include <gtest/gtest.h>

#include "platform/scan_codes.h"
#include "platform/sdl/sdl_pc.h"

using sdl_pc::stroke_for_character;
using sdl_pc::stroke_for_key;

TEST(SdlKeyStrokes, NonTextKeysGiveTheirCodeOrZeroAndTheScanCode) {
    const std::pair<SDL_Keycode, KeyStroke> cases[] = {
        {SDLK_ESCAPE, {27, 0x01}},    {SDLK_RETURN, {13, 0x1C}},   {SDLK_KP_ENTER, {13, 0x1C}},
        {SDLK_BACKSPACE, {8, 0x0E}},  {SDLK_TAB, {9, 0x0F}},       {SDLK_F1, {0, 59}},
        {SDLK_F2, {0, 60}},           {SDLK_F10, {0, 68}},         {SDLK_F11, {0, 133}},
        {SDLK_F12, {0, 134}},         {SDLK_UP, {0, 72}},          {SDLK_LEFT, {0, 75}},
        {SDLK_RIGHT, {0, 77}},        {SDLK_DOWN, {0, 80}},        {SDLK_HOME, {0, 0x47}},
        {SDLK_END, {0, 0x4F}},        {SDLK_PAGEUP, {0, 0x49}},    {SDLK_PAGEDOWN, {0, 0x51}},
        {SDLK_INSERT, {0, 0x52}},     {SDLK_DELETE, {0, 0x53}},
    };
    for (const auto& [key, stroke] : cases) {
        EXPECT_EQ(stroke_for_key(key), stroke) << SDL_GetKeyName(key);
    }
}

TEST(SdlKeyStrokes, TypedKeysComeAsTextNotAsKeyEvents) {
    for (const SDL_Keycode key : {SDLK_a, SDLK_z, SDLK_0, SDLK_SPACE, SDLK_LSHIFT, SDLK_F13}) {
        EXPECT_EQ(stroke_for_key(key), std::nullopt) << SDL_GetKeyName(key);
    }
    EXPECT_EQ(stroke_for_character('a'), (KeyStroke{'a', 0}));
    EXPECT_EQ(stroke_for_character('Q'), (KeyStroke{'Q', 0}));
    EXPECT_EQ(stroke_for_character(' '), (KeyStroke{' ', 0}));
    EXPECT_EQ(stroke_for_character('~'), (KeyStroke{'~', 0}));
    EXPECT_EQ(stroke_for_character('\x1B'), std::nullopt);  // Escape arrives as a key event
    EXPECT_EQ(stroke_for_character('\x7F'), std::nullopt);
    EXPECT_EQ(stroke_for_character('\xC3'), std::nullopt);  // a byte of a non-ASCII character
}

TEST(SdlKeyStrokes, BreakNeedsControl) {
    EXPECT_TRUE(sdl_pc::is_break_key(SDLK_c, KMOD_LCTRL));
    EXPECT_TRUE(sdl_pc::is_break_key(SDLK_PAUSE, KMOD_RCTRL));
    EXPECT_FALSE(sdl_pc::is_break_key(SDLK_c, KMOD_NONE));
    EXPECT_FALSE(sdl_pc::is_break_key(SDLK_c, KMOD_LALT));
    EXPECT_FALSE(sdl_pc::is_break_key(SDLK_PAUSE, KMOD_NONE));
}

TEST(SdlKeyStrokes, DesktopKeysAreTheirChordsOnly) {
    using sdl_pc::DesktopCommand;
    struct Case {
        SDL_Keycode key;
        std::uint16_t modifiers;
        std::optional<DesktopCommand> command;
    };
    const Case cases[] = {
        {SDLK_RETURN, KMOD_LALT, DesktopCommand::full_screen},
        {SDLK_KP_ENTER, KMOD_RALT, DesktopCommand::full_screen},
        {SDLK_RETURN, KMOD_NONE, std::nullopt},
        {SDLK_PRINTSCREEN, KMOD_NONE, DesktopCommand::screenshot},
        {SDLK_s, KMOD_LCTRL, DesktopCommand::screenshot},
        {SDLK_s, KMOD_NONE, std::nullopt},
        {SDLK_PAUSE, KMOD_NONE, DesktopCommand::pause},
        {SDLK_PAUSE, KMOD_LCTRL, std::nullopt},  // Ctrl+Pause is Break
        {SDLK_VOLUMEUP, KMOD_NONE, DesktopCommand::volume_up},
        {SDLK_UP, KMOD_RCTRL, DesktopCommand::volume_up},
        {SDLK_UP, KMOD_NONE, std::nullopt},
        {SDLK_VOLUMEDOWN, KMOD_NONE, DesktopCommand::volume_down},
        {SDLK_DOWN, KMOD_LCTRL, DesktopCommand::volume_down},
        {SDLK_AUDIOMUTE, KMOD_NONE, DesktopCommand::mute},
        {SDLK_m, KMOD_LCTRL, DesktopCommand::mute},
        {SDLK_m, KMOD_NONE, std::nullopt},
        {SDLK_F1, KMOD_NONE, std::nullopt},
        {SDLK_ESCAPE, KMOD_NONE, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdl_pc::desktop_command_for_key(c.key, c.modifiers), c.command)
            << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
    }
}
