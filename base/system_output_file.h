// What the one way to write an output file (output_file.cpp) leaves to each system. On Linux
// (linux_output_file.cpp) every step is taken relative to a folder held open, so that the folder
// a name stood for when the temporary was made is the one the file goes into; Windows
// (windows_output_file.cpp) has no such handle on a folder and works by whole paths.
#pragma once

#include <cstddef>

#include "base/output_file.h"

// Fills `bytes` with the system's random numbers, which no other process can foresee.
void system_random_bytes(unsigned char* bytes, std::size_t size);

// Gives `file` its own hold on `folder`, for the steps after the temporary is made. False with
// errno set when it cannot.
bool hold_folder_for(TemporaryFile& file, const HeldFolder& folder);

// Makes the temporary `file.temporary_name` in its folder, exclusively: never a name that
// exists, a link included. Its descriptor, open for writing, or -1 with errno set (EEXIST when
// the name is taken).
int create_temporary_file(const TemporaryFile& file);
