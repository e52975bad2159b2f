#include <io.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "tools/capture/system_interrupts.h"

namespace {

volatile std::sig_atomic_t caught_signal = 0;

void remember_signal(int signal_number) {
    caught_signal = signal_number;
}

}  // namespace

// Windows's C library turns Ctrl+C into SIGINT and Ctrl+Break into SIGBREAK; a handler stays.
void catch_interrupt_signals() {
    for (const int signal_number : {SIGINT, SIGTERM, SIGBREAK}) {
        std::signal(signal_number, remember_signal);
    }
}

int interrupt_signal() {
    return caught_signal;
}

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
