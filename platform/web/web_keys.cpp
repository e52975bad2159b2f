// Keys from the page: a DOM KeyboardEvent becomes the stroke the PC's keyboard BIOS stored.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/scan_codes.h"
#include "platform/web/web_pc.h"

namespace {

struct CodeStroke {
    std::string_view code;  // KeyboardEvent.code: the key's place, whatever the layout
    KeyStroke stroke;
};

constexpr CodeStroke control_keys[] = {
    {"Escape", {27, scan_code::escape}},
    {"Enter", {13, scan_code::enter}},
    {"NumpadEnter", {13, scan_code::enter}},
    {"Backspace", {8, scan_code::backspace}},
    {"Tab", {9, scan_code::tab}},
    {"Home", {0, scan_code::home}},
    {"ArrowUp", {0, scan_code::up}},
    {"PageUp", {0, scan_code::page_up}},
    {"ArrowLeft", {0, scan_code::left}},
    {"ArrowRight", {0, scan_code::right}},
    {"End", {0, scan_code::end}},
    {"ArrowDown", {0, scan_code::down}},
    {"PageDown", {0, scan_code::page_down}},
    {"Insert", {0, scan_code::insert}},
    {"Delete", {0, scan_code::del}},
};

std::optional<KeyStroke> stroke_for_event(std::string_view code, std::string_view key) {
    for (const CodeStroke& entry : control_keys) {
        if (entry.code == code) return entry.stroke;
    }
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (const char c : code.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) return KeyStroke{0, scan_code::function_key(n)};
        return std::nullopt;
    }
    // A typed character: KeyboardEvent.key is that character itself.
    if (key.size() == 1 && key[0] >= 32 && key[0] <= 126) {
        return KeyStroke{static_cast<std::uint8_t>(key[0]), 0};
    }
    return std::nullopt;
}

}  // namespace

// The page writes the event's code and key here (UTF-8, cut to fit) before web_key_down: a
// call while the show sleeps cannot take strings through emscripten's ccall.
constexpr std::size_t key_text_bytes = 32;
char key_event_code[key_text_bytes];
char key_event_key[key_text_bytes];

extern "C" {

EMSCRIPTEN_KEEPALIVE char* web_key_event_code() {
    return key_event_code;
}
EMSCRIPTEN_KEEPALIVE char* web_key_event_key() {
    return key_event_key;
}
EMSCRIPTEN_KEEPALIVE std::size_t web_key_text_bytes() {
    return key_text_bytes;
}

// Called by the page for every key pressed while the intro runs. Returns -1 when the key is
// none of the PC's (the browser keeps it), else (pushed << 16) | (ascii << 8) | scan: pushed
// is 0 when the buffer held 15 strokes already and dropped this one, as the BIOS did.
// Ctrl-C and Ctrl-Break end every show loop the way Escape would.
EMSCRIPTEN_KEEPALIVE int web_key_down(int ctrl) {
    KeyboardBuffer& keyboard = web_pc::keyboard();
    const std::string_view code_name(key_event_code);
    const std::string_view key(key_event_key);
    if (ctrl != 0 && (code_name == "KeyC" || code_name == "Pause")) {
        keyboard.latch_escape();
        return 27 << 8 | scan_code::escape;
    }
    if (ctrl != 0) return -1;  // the browser's own shortcuts
    const std::optional<KeyStroke> stroke = stroke_for_event(code_name, key);
    if (!stroke) return -1;
    const bool pushed = keyboard.push(*stroke);
    return (pushed ? 1 << 16 : 0) | stroke->ascii << 8 | stroke->scan;
}
}
