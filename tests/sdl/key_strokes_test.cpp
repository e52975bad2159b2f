// The desktop's key events as the PC's keyboard BIOS would have stored them.
#include "platform/sdl/key_strokes.h"

#include <gtest/gtest.h>

#include "platform/pc_keys.h"

using sdl::stroke_for_key;

// The expected stroke holds the character code first and the scan code second. A key without a
// character has 0 in first place, so only the second number tells F1 {0, 59} from Up {0, 72}. F1
// to F10 run on from 59 to 68, but F11 and F12 jump to 133 and 134, so counting on from F10 would
// give F11 a wrong 69.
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
        // An empty answer also fails here, since an optional without a value never equals a
        // stroke.
        EXPECT_EQ(stroke_for_key(key), stroke) << SDL_GetScancodeName(key);
    }
}

// No stroke here leaves letters, digits and Space to stroke_for_typed_character, so that one press
// need not arrive twice. Left Shift and F13 are empty as well, so an empty answer does not promise
// that text follows.
TEST(SdlKeyStrokes, TypedKeysComeAsTextNotAsKeyEvents) {
    for (const SDL_Scancode key : {SDL_SCANCODE_A, SDL_SCANCODE_Z, SDL_SCANCODE_0,
                                   SDL_SCANCODE_SPACE, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F13}) {
        EXPECT_EQ(stroke_for_key(key), std::nullopt) << SDL_GetScancodeName(key);
    }
    // The text that Space types carries Space's scan code, as the key would on a PC.
    EXPECT_EQ(stroke_for_typed_character(' '), (KeyStroke{' ', 0x39}));
}

// The launcher's keys by SDL's key events: scancode (the key's place), key code (what it types
// in the layout) and modifiers.
TEST(SdlKeyStrokes, LauncherKeysAreTheirChordsOnly) {
    using C = LauncherCommand;
    // The rows below fill these fields by position, so their order must stay as it is.
    struct Case {
        SDL_Scancode scancode;
        // Letter chords go by this field, not by the scancode: with Ctrl held, the Q place typing
        // A is sound_mode, while the M place typing a comma is no command.
        SDL_Keycode sym;
        // A mask of SDL's KMOD bits, in which left and right keys differ; Ctrl and Alt must work
        // from either side.
        std::uint16_t modifiers;
        // Empty means that the launcher makes no claim on the key.
        std::optional<LauncherCommand> command;
    };
    // Most chords stand beside the same key without its modifier, to show that the bare key stays
    // free. Pause is a command both ways: break_show with Ctrl, pause without, so Ctrl has to be
    // considered before the bare key. Ctrl+Shift+M still mutes, so the modifiers are not compared
    // for an exact match.
    const Case cases[] = {
        {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, C::break_show},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL, C::break_show},
        {SDL_SCANCODE_C, SDLK_c, KMOD_NONE, std::nullopt},
        {SDL_SCANCODE_C, SDLK_c, KMOD_LALT, std::nullopt},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, C::full_screen},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, C::full_screen},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, std::nullopt},
        {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE, C::screenshot},
        {SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL, C::screenshot},
        {SDL_SCANCODE_S, SDLK_s, KMOD_NONE, std::nullopt},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, C::pause},
        {SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, KMOD_NONE, C::volume_up},
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_RCTRL, C::volume_up},
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, std::nullopt},
        {SDL_SCANCODE_VOLUMEDOWN, SDLK_VOLUMEDOWN, KMOD_NONE, C::volume_down},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LCTRL, C::volume_down},
        {SDL_SCANCODE_AUDIOMUTE, SDLK_AUDIOMUTE, KMOD_NONE, C::mute},
        {SDL_SCANCODE_MUTE, SDLK_MUTE, KMOD_NONE, C::mute},
        {SDL_SCANCODE_L, SDLK_l, KMOD_RCTRL, C::scan_lines},
        {SDL_SCANCODE_L, SDLK_l, KMOD_NONE, std::nullopt},
        {SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, C::sound_mode},
        {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, std::nullopt},
        {SDL_SCANCODE_K, SDLK_k, KMOD_LCTRL, C::calm},
        {SDL_SCANCODE_K, SDLK_k, KMOD_NONE, std::nullopt},
        // AZERTY: the key that types A is where QWERTY has Q.
        {SDL_SCANCODE_Q, SDLK_a, KMOD_RCTRL, C::sound_mode},
        {SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL | KMOD_LSHIFT, C::mute},
        {SDL_SCANCODE_M, SDLK_m, KMOD_NONE, std::nullopt},
        // A French AZERTY layout: M is right of L, and the key in QWERTY's M place types a comma.
        {SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_LCTRL, C::mute},
        {SDL_SCANCODE_M, SDLK_COMMA, KMOD_LCTRL, std::nullopt},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, std::nullopt},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, std::nullopt},
    };
    for (const Case& c : cases) {
        // The closing 0 fills SDL_Keysym's unused member.
        const SDL_Keysym key{c.scancode, c.sym, c.modifiers, 0};
        EXPECT_EQ(sdl::launcher_command_for_key(key), c.command)
            << SDL_GetScancodeName(c.scancode) << " typing " << SDL_GetKeyName(c.sym)
            << " with modifiers " << c.modifiers;
    }
}
