// Text from outside the program (a file's line, a file name, an environment variable, a
// library's error) as it may reach a terminal: printable ASCII and well-formed UTF-8 as they
// are, every other byte (control characters, ESC and the C1 controls that start escape
// sequences, bytes that are no UTF-8) written as \xNN, so that nothing in it acts on the
// terminal; and a long text cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Writes `text` so into `out` of `out_size` bytes (at least 1), cut with "..." where it is
// longer than `longest` bytes or where `out` is full, and ends it with a NUL. Allocates
// nothing, so that a message about running out of memory can use it. Returns the bytes
// written, without the NUL.
std::size_t write_printable(std::string_view text, std::size_t longest, char* out,
                            std::size_t out_size);

// The same as a string, whole unless longer than `longest` bytes.
std::string printable(std::string_view text, std::size_t longest = std::string_view::npos);
// Between single quotes, its first 40 bytes: a value named in a message, short enough that
// the line stays readable whatever the value is.
std::string quoted_text(std::string_view text, std::size_t longest = 40);
