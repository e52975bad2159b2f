// The message box of a program started from the desktop's menu, where nobody reads standard
// output, for the one case in which it ends at once: no sound output, so no card.
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cctype>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/program_info.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/music_player.h"

namespace sdl {
namespace {

#ifndef _WIN32

// SDL shows the box from a child process of its own and waits for it. A break signal ends
// the child too, so that no box is left behind on the screen; only system calls that are safe
// in a signal handler are used.
void end_box_and_program(int signal_number) {
    char path[64] = "/proc/self/task/";
    int at = 16;
    char digits[16];
    int count = 0;
    for (int pid = getpid(); pid > 0; pid /= 10)
        digits[count++] = static_cast<char>('0' + pid % 10);
    while (count > 0) path[at++] = digits[--count];
    for (const char c : std::string_view("/children")) path[at++] = c;
    path[at] = '\0';
    const int file = open(path, O_RDONLY);
    if (file >= 0) {
        char text[256];
        const ssize_t bytes = read(file, text, sizeof text);
        close(file);
        int child = 0;
        for (ssize_t i = 0; i < bytes; ++i) {
            if (text[i] >= '0' && text[i] <= '9') {
                child = child * 10 + (text[i] - '0');
            } else if (child > 0) {
                kill(child, signal_number);
                child = 0;
            }
        }
    }
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}
#endif

}  // namespace

void show_why_it_ended() {
    if (audio_failure().empty()) return;
    std::fflush(stdout);  // the line itself comes first
#ifndef _WIN32
    // On Windows the box is the program's own window, which goes with it.
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
        signal(signal_number, end_box_and_program);
#endif
    std::string hint = how_to_go_on_without_sound();
    hint[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(hint[0])));
    const std::string text = std::string(adlib_not_detected_line) +
                             "\n\nThere is no sound output (" + audio_failure() + ").\n" + hint +
                             ".";
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, program_name, text.c_str(), nullptr);
    SDL_Quit();
}

}  // namespace sdl
