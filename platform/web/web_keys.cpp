// Keys from the page: a DOM KeyboardEvent becomes the stroke the PC's keyboard BIOS stored.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "platform/web/web_pc.h"

namespace {

// The page writes the event's code and key here (UTF-8, cut to fit) before web_key_down: a
// call while the show sleeps cannot take strings through emscripten's ccall.
constexpr std::size_t key_text_bytes = 32;
char key_event_code[key_text_bytes];
char key_event_key[key_text_bytes];

// The key table's keys by KeyboardEvent.code (the key's place, whatever the layout); a key
// that types a character (Space) and every other printable key by KeyboardEvent.key, which is
// then that character, as a desktop's text input gives it.
std::optional<KeyStroke> stroke_for_event(std::string_view code, std::string_view key) {
    const PcKey* pc_key = pc_key_by_dom_code(code);
    if (pc_key != nullptr && pc_key->typed_character == 0) return pc_key->stroke;
    if (key.size() == 1) return stroke_for_typed_character(key[0]);
    return std::nullopt;
}

}  // namespace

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
