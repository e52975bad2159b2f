// The video's picture as the encoder takes it: YUV 4:2:0 (planar, BT.601, the studio range of
// 16-235 for Y and 16-240 for U and V), converted here from the scaled picture's RGB, so that
// ffmpeg gets 1.5 bytes a pixel and converts nothing. The rule is the one ffmpeg's scaler
// applies to RGB by default, within one level: Y from each pixel, U and V from each pair of
// pixels across, filtered down the picture by its bicubic filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes of a width x height picture in YUV 4:2:0: the Y plane, then U and V, each of
// ceil(width / 2) x ceil(height / 2).
std::size_t yuv420_size(int width, int height);

// `rgb0` holds width x height pixels as the bytes red, green, blue, unused, row after row;
// `yuv` holds yuv420_size(width, height) bytes, of which those of rows first_row to end_row
// (not included; widened to whole pairs of rows) are converted, the rest left as they were.
void rgb0_to_yuv420(const std::uint8_t* rgb0, int width, int height, int first_row, int end_row,
                    std::uint8_t* yuv);
