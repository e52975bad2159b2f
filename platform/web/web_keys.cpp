// Keys from the page: a DOM KeyboardEvent becomes the stroke the PC's keyboard BIOS stored, or
// one of the launcher's own keys, which the page handles itself.
#include <emscripten/emscripten.h>

#include <cstddef>

#include "platform/pc.h"
#include "platform/web/dom_keys.h"
#include "platform/web/web_pc.h"

namespace {

// The page writes the event's code and key here (UTF-8, cut to fit) before web_key_down: a
// call while the show sleeps cannot take strings through emscripten's ccall.
constexpr std::size_t key_text_bytes = 32;
char key_event_code[key_text_bytes];
char key_event_key[key_text_bytes];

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
    KeyboardBuffer& keyboard = web::keyboard();
    const DomKeyAction action = action_for_dom_key(key_event_code, key_event_key, ctrl != 0);
    switch (action.kind) {
        case DomKeyAction::Kind::none:
            return -1;
        case DomKeyAction::Kind::break_show:
            keyboard.latch_escape();
            return key_stroke::escape.ascii << 8 | key_stroke::escape.scan;
        case DomKeyAction::Kind::stroke:
            break;
    }
    // Straight in, where the desktop admits a stroke by its key's press time (key_arrivals.h):
    // here the show and the key events share the page's one thread, so a key is handled only
    // while the show waits, and a backlog builds up only while the show reads nothing either,
    // as a PC's buffer filled while its program was busy.
    const bool pushed = keyboard.push(action.stroke);
    return (pushed ? 1 << 16 : 0) | action.stroke.ascii << 8 | action.stroke.scan;
}

// Called by the page for every key pressed while the intro runs, before web_key_down: which of
// the launcher's own keys it is (launcher_keys.h), by the code and key written as for
// web_key_down. -1 for none, else the command | 256 when a held key repeats it; its name is
// web_launcher_command_name's.
EMSCRIPTEN_KEEPALIVE int web_launcher_command(int ctrl, int alt, int shift) {
    const auto command = launcher_command_for(
        launcher_key_press(key_event_code, key_event_key, ctrl != 0, alt != 0, shift != 0));
    if (!command) return -1;
    return static_cast<int>(*command) | (launcher_command_repeats(*command) ? 256 : 0);
}
EMSCRIPTEN_KEEPALIVE const char* web_launcher_command_name(int command) {
    return launcher_command_name(static_cast<LauncherCommand>(command & 255));
}
}
