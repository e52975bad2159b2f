// The standard streams made safe to write to, whatever the program was started with.
//
// A program started with standard input, output or error closed (`tornpaper >&-`) would hand
// the descriptor to the next file it opens, and its console lines and SDL's messages would go
// into that file: the audio output, the X connection. Each one closed is opened on /dev/null.
//
// A write to a pipe whose reader has gone (`tornpaper 2>&1 | head -3`) raises SIGPIPE, and one
// past the file size limit (`ulimit -f`) SIGXFSZ, each of which would end the program on the
// spot, its window unsaved. Ignored, they make that write fail instead (EPIPE, EFBIG), which
// the writer reports as any other failed write, as the capture tool does.
#include "platform/sdl/desktop.h"

#ifdef _WIN32

namespace sdl {

// Windows's C library never gives the numbers of the standard streams to other files, and
// has neither signal.
void prepare_standard_streams() {}

}  // namespace sdl

#else

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace sdl {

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

}  // namespace sdl

#endif
