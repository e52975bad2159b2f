// What output_targets.cpp leaves to each system: linux_output_targets.cpp and
// windows_output_targets.cpp.
#pragma once

#include <cstddef>
#include <string>

// The longest path the system takes, in bytes of its UTF-8.
extern const std::size_t longest_path_bytes;

// `path` opened for reading its bytes as they are; -1 with errno set.
int open_for_reading(const std::string& path);
// The stream `path` names ("-" is standard output) opened for writing bytes as they are; -1 with
// errno set. Opening a FIFO waits for its reader; a signal ends the wait.
int open_stream_for_writing(const std::string& path);
