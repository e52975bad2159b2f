// The window's title: the program's name, and in brackets what the window is doing that the
// picture does not show (a pause or a seek, and the moment; vga scaling too small for its scan
// lines, and what would show them).
#include "platform/sdl/window_title.h"

#include <string>

#include "base/program_info.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/show_seek.h"
#include "platform/sdl/window.h"

namespace sdl {
namespace {

std::string title_shown;  // main thread

}  // namespace

void show_state_in_title() {
    if (!display_open()) {
        title_shown.clear();
        return;
    }
    std::string state = moment_for_title();
    const std::string unseen = scan_lines_unseen();
    if (!unseen.empty()) state += (state.empty() ? "" : "; ") + unseen;
    const std::string title = state.empty() ? program_name : program_name + (" (" + state + ")");
    if (title == title_shown) return;
    // A window that opens with vga scaling too small for it says so once, as the key does.
    if (title_shown.empty() && !unseen.empty()) say("scaling vga (%s)", unseen.c_str());
    title_shown = title;
    set_window_title(title);
}

}  // namespace sdl
