#include "platform/launcher_keys.h"

#include <cstddef>
#include <iterator>

namespace {

// What must be held with the key: anything (or nothing), Ctrl, Alt, Shift (without Ctrl), or
// anything but Ctrl.
enum class Held { anything, ctrl, alt, shift, not_ctrl };

struct LauncherKey {
    LauncherCommand command;
    Held held;
    char letter;              // the key that types it; else the key at a place:
    const char* dom_code;     // KeyboardEvent.code (nullptr: the page has no such key)
    std::uint16_t usb_usage;  // USB HID keyboard usage, SDL's scancode (0: none)
};

// SDL's own scancode for the media key that mutes, which X servers send for it (the keyboard
// usage 0x7F is another key that means the same).
constexpr std::uint16_t sdl_audio_mute = 262;

constexpr LauncherKey launcher_keys[] = {
    {LauncherCommand::break_show, Held::ctrl, 'c', nullptr, 0},
    {LauncherCommand::break_show, Held::ctrl, 0, "Pause", 0x48},
    {LauncherCommand::full_screen, Held::alt, 0, "Enter", 0x28},
    {LauncherCommand::full_screen, Held::alt, 0, "NumpadEnter", 0x58},
    {LauncherCommand::screenshot, Held::ctrl, 's', nullptr, 0},
    {LauncherCommand::screenshot, Held::anything, 0, "PrintScreen", 0x46},
    {LauncherCommand::pause, Held::not_ctrl, 0, "Pause", 0x48},
    {LauncherCommand::volume_up, Held::ctrl, 0, "ArrowUp", 0x52},
    {LauncherCommand::volume_up, Held::anything, 0, "AudioVolumeUp", 0x80},
    {LauncherCommand::volume_down, Held::ctrl, 0, "ArrowDown", 0x51},
    {LauncherCommand::volume_down, Held::anything, 0, "AudioVolumeDown", 0x81},
    {LauncherCommand::mute, Held::ctrl, 'm', nullptr, 0},
    {LauncherCommand::mute, Held::anything, 0, "AudioVolumeMute", 0x7F},
    {LauncherCommand::mute, Held::anything, 0, nullptr, sdl_audio_mute},
    {LauncherCommand::scan_lines, Held::ctrl, 'l', nullptr, 0},
    {LauncherCommand::sound_mode, Held::ctrl, 'a', nullptr, 0},
    // K: the browsers give a page Ctrl+K (web applications use it) where they keep Ctrl+N, T, W.
    {LauncherCommand::calm, Held::ctrl, 'k', nullptr, 0},
    {LauncherCommand::seek_back, Held::ctrl, 0, "ArrowLeft", 0x50},
    {LauncherCommand::seek_forward, Held::ctrl, 0, "ArrowRight", 0x4F},
    {LauncherCommand::previous_change, Held::shift, 0, "PageUp", 0x4B},
    {LauncherCommand::next_change, Held::shift, 0, "PageDown", 0x4E},
    {LauncherCommand::frame_back, Held::shift, 0, "ArrowLeft", 0x50},
    {LauncherCommand::frame_forward, Held::shift, 0, "ArrowRight", 0x4F},
};

bool held_as_needed(Held held, const LauncherKeyPress& press) {
    switch (held) {
        case Held::anything:
            return true;
        case Held::ctrl:
            return press.ctrl;
        case Held::alt:
            return press.alt;
        case Held::shift:
            return press.shift && !press.ctrl;
        case Held::not_ctrl:
            return !press.ctrl;
    }
    return false;
}

bool same_key(const LauncherKey& key, const LauncherKeyPress& press) {
    if (key.letter != 0) return press.letter == key.letter;
    return (key.usb_usage != 0 && press.usb_usage == key.usb_usage) ||
           (key.dom_code != nullptr && press.dom_code == key.dom_code);
}

}  // namespace

std::optional<LauncherCommand> launcher_command_for(const LauncherKeyPress& press) {
    for (const LauncherKey& key : launcher_keys) {
        if (same_key(key, press) && held_as_needed(key.held, press)) return key.command;
    }
    return std::nullopt;
}

char shortcut_letter(std::string_view typed) {
    if (typed.size() != 1) return 0;
    const char c = typed[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return 0;
}

bool is_seek_command(LauncherCommand command) {
    return command >= LauncherCommand::seek_back && command <= LauncherCommand::frame_forward;
}

bool launcher_command_repeats(LauncherCommand command) {
    return command == LauncherCommand::volume_up || command == LauncherCommand::volume_down ||
           is_seek_command(command);
}

const char* launcher_command_name(LauncherCommand command) {
    // In the order of LauncherCommand.
    static constexpr const char* names[] = {
        "break_show",      "full_screen", "screenshot", "pause",
        "volume_up",       "volume_down", "mute",       "scan_lines",
        "sound_mode",      "calm",        "seek_back",  "seek_forward",
        "previous_change", "next_change", "frame_back", "frame_forward"};
    static_assert(std::size(names) == static_cast<std::size_t>(LauncherCommand::frame_forward) + 1);
    return names[static_cast<std::size_t>(command)];
}
