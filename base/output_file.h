// How every tool writes a file: under a temporary name beside the final one, NAME.partial-PID,
// renamed to NAME only once every byte is written and the file is flushed and closed with each
// step checked. So a failed or interrupted run never leaves a half-written file under a name
// that was asked for, nor a temporary one: on any failure the temporary is removed and the
// error says which file and why ("PATH: reason").
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// The temporary name for `final_path`: NAME.partial-PID, in the same directory, so that the
// rename never crosses a file system.
std::string temporary_path_for(const std::string& final_path);

// The whole file from memory.
bool write_output_file(const std::string& final_path, const void* bytes, std::size_t size,
                       std::string& error);

// The file from a writer that gets the open temporary file. A writer that fails returns false,
// with `error` set or left empty (then the error is the last system error on the file).
using OutputWriter = std::function<bool(std::FILE* file, std::string& error)>;
bool write_output_file(const std::string& final_path, const OutputWriter& write,
                       std::string& error);

// The last steps for a file written at `temporary_path` over a longer time by its owner:
// flushes and closes `file` (in every case), then renames the temporary to `final_path`. On
// any failure the temporary is removed.
bool finish_output_file(std::FILE* file, const std::string& temporary_path,
                        const std::string& final_path, std::string& error);
