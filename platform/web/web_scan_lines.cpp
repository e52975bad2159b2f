// The page's vga scaling shows the desktop's scan lines by the desktop's rule: the picture
// rows from which each look shows, for the page's drawing and for what its Lines control says.
#include <emscripten/emscripten.h>

#include "platform/picture/scan_lines.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE int web_scan_line_soft_rows() {
    return sdl::scan_line_soft_rows;
}
EMSCRIPTEN_KEEPALIVE int web_scan_line_full_rows() {
    return sdl::scan_line_full_rows;
}
}
