// The console and the break signals on Linux.
//
// A program started with standard input, output or error closed (`tornpaper >&-`) would hand the
// descriptor to the next file it opens, and its console lines and SDL's messages would go
// into that file: the audio output, the X connection. Each one closed is opened on /dev/null.
//
// A write to a pipe whose reader has gone (`tornpaper 2>&1 | head -3`) raises SIGPIPE, and one
// past the file size limit (`ulimit -f`) SIGXFSZ, each of which would end the program on the
// spot, its window unsaved. Ignored, they make that write fail instead (EPIPE, EFBIG), which
// the writer reports as any other failed write, as the capture tool does.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform/sdl/system_console.h"

namespace sdl {
namespace {

void (*break_noted)() = nullptr;

void note_break_signal(int) {
    break_noted();
}

}  // namespace

void prepare_standard_streams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one: the lower ones are open by now.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0) close(opened);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool console_of_its_own() {
    return false;  // a terminal outlives the programs it starts
}

void handle_break_signals(void (*note_break)()) {
    break_noted = note_break;
    struct sigaction action {};
    action.sa_handler = note_break_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal_number, &action, nullptr);
}

}  // namespace sdl
