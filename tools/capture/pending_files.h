// The capture's way out of an unfinished recording: the temporary files it has to remove, and
// the signals that interrupt it.
//
// The outputs that take the whole recording to write (the music, the video and its parts) are
// written under a temporary name beside their final one (see base/output_file.h) and
// renamed when complete. Every such temporary name in use is kept here so that it can be
// removed on the way out, after a failure or an interrupt. The interrupt is caught here too:
// SIGINT, SIGTERM and SIGHUP set a flag that the recording looks at, so that it stops at a
// point where the pending files can be removed.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

#include "base/output_file.h"

// A new temporary file for `final_path`, made exclusively and registered for removal; false
// with the reason in `error` when it cannot be made.
bool begin_pending_file(const std::string& final_path, TemporaryFile& file, std::string& error);
// Renames the temporary file to its final name (a link's file); false (with errno set) when
// that fails.
bool complete_pending_file(const std::string& temporary_path, const std::string& final_path);
// Removes every temporary file still registered.
void discard_all_pending_files();

// SIGINT, SIGTERM and SIGHUP only set a flag; the recording checks it after every frame, and
// a wait for ffmpeg or for a stream's room ends at once. SIGPIPE and SIGXFSZ are ignored, so a
// reader gone or the file-size limit shows as a failed write, handled as a full disk is.
void catch_interrupt_signals();
int interrupt_signal();  // 0 while not interrupted

// Writes all of `bytes` into `descriptor` (a pipe, a FIFO, a device), waiting for room as long
// as the reader takes, but no longer than until an interrupt signal comes. False with errno set
// (EINTR after the signal) when not all was written.
bool write_unless_interrupted(int descriptor, const void* bytes, std::size_t size);
