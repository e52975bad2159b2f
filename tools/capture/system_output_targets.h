// What output_targets.cpp leaves to each system: linux_output_targets.cpp and
// windows_output_targets.cpp.
#pragma once

#include <cstddef>
#include <string>

// The longest path the system takes, counted as name_length counts (base/output_file.h).
extern const std::size_t longest_path;

// Whether `folder` looks the names in it up without regard to case: always on Windows; on Linux
// a case-folding folder (ext4, f2fs, tmpfs) or a file system that ignores case (FAT, exFAT,
// NTFS, SMB).
bool folder_ignores_case(const std::string& folder);

// False, with the reason, when the system takes `name` for no file of its own making: a name
// it keeps for a device, or one with a character it allows in no name. `first`: the path's
// first part, which on Windows may be a drive ("C:").
bool system_allows_name(const std::string& name, bool first, std::string& why);

// `path` opened for reading its bytes as they are; -1 with errno set.
int open_for_reading(const std::string& path);
// The stream `path` names ("-" is standard output) opened for writing bytes as they are; -1 with
// errno set. Opening a FIFO waits for its reader; a signal ends the wait.
int open_stream_for_writing(const std::string& path);

// Holds on to the stream `path` names for the rest of the run, so that while it is away no
// other file can be given its identity (its device and node numbers): on Linux a descriptor of
// it, which neither opens a FIFO nor waits for its reader; Windows's streams are devices, which
// need no such hold.
void hold_stream(const std::string& path);
