#include "tools/capture/pending_files.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/system_files.h"

namespace {

std::vector<TemporaryFile>& pending_files() {
    static std::vector<TemporaryFile> files;
    return files;
}

volatile std::sig_atomic_t caught_signal = 0;

void remember_signal(int signal_number) {
    caught_signal = signal_number;
}

#ifndef _WIN32
sigset_t interrupt_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal_number);
    return set;
}
#endif

}  // namespace

bool begin_pending_file(const TemporaryFile& file, const std::string& shown_path,
                        std::string& error) {
    if (file.descriptor < 0) {
        error = shown_path + ": cannot create: " + std::strerror(errno);
        return false;
    }
    pending_files().push_back(file);
    return true;
}

bool complete_pending_file(const std::string& temporary_path, Existing existing) {
    auto& files = pending_files();
    const auto file = std::find_if(files.begin(), files.end(), [&](const TemporaryFile& f) {
        return f.path == temporary_path;
    });
    if (file == files.end()) {
        errno = ENOENT;
        return false;
    }
    if (!place_temporary(*file, existing)) return false;
    discard_temporary(*file);
    files.erase(file);
    return true;
}

void discard_all_pending_files() {
    for (TemporaryFile& file : pending_files()) discard_temporary(file);
    pending_files().clear();
}

#ifdef _WIN32
// Windows's C library turns Ctrl+C into SIGINT and Ctrl+Break into SIGBREAK; a handler stays.
void catch_interrupt_signals() {
    for (const int signal_number : {SIGINT, SIGTERM, SIGBREAK}) {
        std::signal(signal_number, remember_signal);
    }
}
#else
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
#endif

int interrupt_signal() {
    return caught_signal;
}

#ifdef _WIN32
// Windows has no wait for room that a signal ends: the bytes go in pieces, and an interrupt is
// looked for between them.
bool write_unless_interrupted(int descriptor, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const char*>(bytes);
    while (size > 0) {
        if (caught_signal != 0) {
            errno = EINTR;
            return false;
        }
        const int n =
            _write(descriptor, at, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 16)));
        if (n < 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
#else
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
#endif
