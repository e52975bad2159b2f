/*
 * Sorts a browser key event into a PC keystroke, a request to end the show, or nothing, trying
 * Ctrl combinations first, then the key's place, then the character it types.
 */
#include "platform/web/dom_keys.h"

#include "platform/pc_keys.h"

LauncherKeyPress launcher_key_press(std::string_view code, std::string_view key, bool ctrl,
                                    bool alt, bool shift) {
    LauncherKeyPress press;
    press.letter = shortcut_letter(key);
    press.dom_code = code;
    press.ctrl = ctrl;
    press.alt = alt;
    press.shift = shift;
    return press;
}

DomKeyAction action_for_dom_key(std::string_view code, std::string_view key, bool ctrl) {
    using Kind = DomKeyAction::Kind;
    if (ctrl) {
        // Ctrl combinations end here whatever they match, so a letter held with Ctrl never becomes
        // a keystroke.
        const auto command = launcher_command_for(launcher_key_press(code, key, true, false));
        return command == LauncherCommand::break_show ? DomKeyAction{Kind::break_show}
                                                      : DomKeyAction{};
    }
    const PcKey* pc_key = pc_key_by_dom_code(code);
    // A table key that types a character is left to the lookup by character below.
    if (pc_key != nullptr && pc_key->typed_character == 0) return {Kind::stroke, pc_key->stroke};
    // Named keys such as "Shift" have longer names and yield no action here.
    if (key.size() == 1) {
        if (const auto stroke = stroke_for_typed_character(key[0])) return {Kind::stroke, *stroke};
    }
    return {};
}
