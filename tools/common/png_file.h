// The PNG writer of the build's drawing tools (the background, the ball's preview, the icon,
// the README's pictures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PngColours { grey, rgb };  // 1 or 3 bytes a pixel, 8 bits each

// Writes `height` rows of `width` pixels, top row first, as a PNG at `path`: the smallest of
// a fixed set of encodings, so the same pixels always give the same file. The file appears
// under its name only once it is complete (see output_file.h). False, with the reason in
// `error`, when it cannot be written.
bool write_png_file(const std::string& path, int width, int height, PngColours colours,
                    const std::uint8_t* pixels, std::string& error);

// The same for a picture of palette indices, one byte a pixel, with its palette as red, green
// and blue bytes (at most 256 colours).
bool write_indexed_png_file(const std::string& path, int width, int height,
                            const std::uint8_t* indices,
                            const std::vector<std::uint8_t>& palette_rgb, std::string& error);
