// Copying a block of bytes kept column by column into the rows of a frame.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies `columns` x `rows` bytes, column c's rows at source + c * rows, so that
// source[c * rows + r] lands at destination[r * stride + c]. Writes nothing else.
void copy_transposed(const std::uint8_t* source, int columns, int rows, std::uint8_t* destination,
                     std::size_t stride);

// The same in plain 64-bit words, which every target has; copy_transposed takes SSE2 vectors
// where the processor has them and falls back to this elsewhere.
void copy_transposed_in_words(const std::uint8_t* source, int columns, int rows,
                              std::uint8_t* destination, std::size_t stride);
