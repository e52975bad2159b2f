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

// Registers `file`, just made by create_temporary_beside or create_temporary_in, for removal:
// the registry holds its folder from now on. False, with the reason in `error` naming
// `shown_path`, when it could not be made.
bool begin_pending_file(const TemporaryFile& file, const std::string& shown_path,
                        std::string& error);
// Puts the temporary at `temporary_path` at its final name, settled when it was made; false
// (with errno set, EEXIST for a file kept) when that fails.
bool complete_pending_file(const std::string& temporary_path, Existing existing);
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
