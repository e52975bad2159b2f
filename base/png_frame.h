// One presented frame as an 8-bit indexed PNG: the 64000 palette indices as they are, and a
// 256-entry palette that is the DAC at the moment of presentation, widened to 8 bits.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/output_file.h"

// The DAC's 256 entries of red, green and blue, 0 to 63 each: platform/pc.h's DacPalette, which
// the writer widens to 8 bits the machine's way. The frame is mode 13h's 320 x 200 indices.
using SixBitPalette = std::array<std::array<std::uint8_t, 3>, 256>;

// The file name of frame `index` (counted from 0 as presented): PREFIXframe-NNNNNN.png, the
// number in six digits at least, and for a `copy` beyond the first PREFIXframe-NNNNNN-COPY.png.
std::string frame_png_name(std::uint64_t index, const std::string& prefix = "", int copy = 1);

// Encodes the frame into an open file. False (with a message in `error`) on failure.
bool write_indexed_png(std::FILE* file, const std::uint8_t* pixels, const SixBitPalette& palette,
                       std::string& error);
// Writes the frame as `name` in `folder`, which appears only once complete (see output_file.h).
bool write_indexed_png_file(const HeldFolder& folder, const std::string& name,
                            const std::uint8_t* pixels, const SixBitPalette& palette,
                            std::string& error, Existing existing);
