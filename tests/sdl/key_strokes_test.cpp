// The desktop's key events as the PC's keyboard BIOS would have stored them.
#include "platform/sdl/key_strokes.h"

#include <gtest/gtest.h>

#include "platform/pc_keys.h"

using sdl::stroke_for_key;

TEST(SdlKeyStrokes, NonTextKeysGiveTheirCodeOrZeroAndTheScanCode) {
    const std::pair<SDL_Scancode, KeyStroke> cases[] = {
        {SDL_SCANCODE_ESCAPE, {27, 0x01}},   {SDL_SCANCODE_RETURN, {13, 0x1C}},
        {SDL_SCANCODE_KP_ENTER, {13, 0x1C}}, {SDL_SCANCODE_BACKSPACE, {8, 0x0E}},
        {SDL_SCANCODE_TAB, {9, 0x0F}},       {SDL_SCANCODE_F1, {0, 59}},
        {SDL_SCANCODE_F2, {0, 60}},          {SDL_SCANCODE_F10, {0, 68}},
        {SDL_SCANCODE_F11, {0, 133}},        {SDL_SCANCODE_F12, {0, 134}},
        {SDL_SCANCODE_UP, {0, 72}},          {SDL_SCANCODE_LEFT, {0, 75}},
        {SDL_SCANCODE_RIGHT, {0, 77}},       {SDL_SCANCODE_DOWN, {0, 80}},
        {SDL_SCANCODE_HOME, {0, 0x47}},      {SDL_SCANCODE_END, {0, 0x4F}},
        {SDL_SCANCODE_PAGEUP, {0, 0x49}},    {SDL_SCANCODE_PAGEDOWN, {0, 0x51}},
        {SDL_SCANCODE_INSERT, {0, 0x52}},    {SDL_SCANCODE_DELETE, {0, 0x53}},
    };
    for (const auto& [key, stroke] : cases) {
        EXPECT_EQ(stroke_for_key(key), stroke) << SDL_GetScancodeName(key);
    }
}

TEST(SdlKeyStrokes, TypedKeysComeAsTextNotAsKeyEvents) {
    for (const SDL_Scancode key : {SDL_SCANCODE_A, SDL_SCANCODE_Z, SDL_SCANCODE_0,
                                   SDL_SCANCODE_SPACE, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F13}) {
        EXPECT_EQ(stroke_for_key(key), std::nullopt) << SDL_GetScancodeName(key);
    }
    // The text that Space types carries Space's scan code, as the key would on a PC.
    EXPECT_EQ(stroke_for_typed_character(' '), (KeyStroke{' ', 0x39}));
}

TEST(SdlKeyStrokes, BreakNeedsControl) {
    EXPECT_TRUE(sdl::is_break_key(SDLK_c, KMOD_LCTRL));
    EXPECT_TRUE(sdl::is_break_key(SDLK_PAUSE, KMOD_RCTRL));
    EXPECT_FALSE(sdl::is_break_key(SDLK_c, KMOD_NONE));
    EXPECT_FALSE(sdl::is_break_key(SDLK_c, KMOD_LALT));
    EXPECT_FALSE(sdl::is_break_key(SDLK_PAUSE, KMOD_NONE));
}

TEST(SdlKeyStrokes, DesktopKeysAreTheirChordsOnly) {
    using sdl::DesktopCommand;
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
        {SDLK_l, KMOD_RCTRL, DesktopCommand::scan_lines},
        {SDLK_l, KMOD_NONE, std::nullopt},
        {SDLK_a, KMOD_LCTRL, DesktopCommand::sound_mode},
        {SDLK_a, KMOD_NONE, std::nullopt},
        {SDLK_m, KMOD_LCTRL, DesktopCommand::mute},
        {SDLK_m, KMOD_NONE, std::nullopt},
        {SDLK_F1, KMOD_NONE, std::nullopt},
        {SDLK_ESCAPE, KMOD_NONE, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdl::desktop_command_for_key(c.key, c.modifiers), c.command)
            << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
    }
}
