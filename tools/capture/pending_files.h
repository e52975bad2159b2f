// The capture's way out of an unfinished recording: the temporary files it has to remove.
//
// The outputs that take the whole recording to write (the music, the video and its parts) are
// written under a temporary name beside their final one (see base/output_file.h) and
// renamed when complete. Every such temporary name in use is kept here so that it can be
// removed on the way out, after a failure or an interrupt (system_interrupts.h: the recording
// stops at a point where they can be).
#pragma once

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
