#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>

#include "tools/capture/system_interrupts.h"

namespace {

volatile std::sig_atomic_t caught_signal = 0;

void remember_signal(int signal_number) {
    caught_signal = signal_number;
}

sigset_t interrupt_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal_number);
    return set;
}

}  // namespace

void catch_interrupt_signals() {
    struct sigaction action {};
    action.sa_handler = remember_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal_number, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

int interrupt_signal() {
    return caught_signal;
}

bool write_unless_interrupted(int descriptor, const void* bytes, std::size_t size) {
    // The interrupt signals are held back outside the wait for room, and ppoll lets them in
    // only while it waits: one that comes just before a wait ends that wait at once instead of
    // being handled before a write that then blocks for good. After the wait a blocking
    // descriptor takes at most PIPE_BUF bytes, which a pipe with room takes without blocking.
    const sigset_t interrupts = interrupt_signal_set();
    sigset_t usual;
    sigprocmask(SIG_BLOCK, &interrupts, &usual);
    const bool nonblocking = (fcntl(descriptor, F_GETFL) & O_NONBLOCK) != 0;
    const auto* at = static_cast<const char*>(bytes);
    int failure = 0;
    while (size > 0 && failure == 0) {
        if (caught_signal != 0) {
            failure = EINTR;
            break;
        }
        pollfd room{.fd = descriptor, .events = POLLOUT, .revents = 0};
        if (ppoll(&room, 1, nullptr, &usual) < 0) {
            if (errno != EINTR) failure = errno;
            continue;
        }
        const ssize_t n =
            write(descriptor, at, nonblocking ? size : std::min<std::size_t>(size, PIPE_BUF));
        if (n < 0) {
            if (errno != EAGAIN && errno != EINTR) failure = errno;
            continue;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    sigprocmask(SIG_SETMASK, &usual, nullptr);
    errno = failure;
    return failure == 0;
}
