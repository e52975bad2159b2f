// The signals that interrupt a recording, and writing into a stream that a signal can end:
// linux_interrupts.cpp with POSIX signals and ppoll, windows_interrupts.cpp with the C library's
// signals (Ctrl+C, Ctrl+Break).
#pragma once

#include <cstddef>

// SIGINT, SIGTERM and SIGHUP (SIGBREAK on Windows) only set a flag; the recording checks it after
// every frame, and a wait for ffmpeg or for a stream's room ends at once. SIGPIPE and SIGXFSZ are
// ignored, so a reader gone or the file-size limit shows as a failed write, handled as a full
// disk is.
void catch_interrupt_signals();
int interrupt_signal();  // 0 while not interrupted

// Writes all of `bytes` into `descriptor` (a pipe, a FIFO, a device), waiting for room as long
// as the reader takes, but no longer than until an interrupt signal comes. False with errno set
// (EINTR after the signal) when not all was written.
bool write_unless_interrupted(int descriptor, const void* bytes, std::size_t size);
