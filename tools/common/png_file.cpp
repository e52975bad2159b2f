/*
 * Encodes 8-bit grey or RGB pixels as a PNG with libpng, row by row, into the stream that
 * write_output_file hands to the lambda. The lambda's result and message tell that function
 * whether the encoding worked.
 */
#include "tools/common/png_file.h"

#include <png.h>

#include "base/output_file.h"

bool write_png_file(const std::string& path, int width, int height, PngColours colours,
                    const std::uint8_t* pixels, std::string& error) {
    return write_output_file(
        path,
        [&](std::FILE* file, std::string& write_error) {
            png_structp png =
                png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            png_infop info = png ? png_create_info_struct(png) : nullptr;
            // With no error handler installed, libpng reports a failure in any later call by
            // jumping back to this setjmp, which then returns nonzero. One branch thus cleans up
            // for every step, and also when either structure could not be created.
            if (!info || setjmp(png_jmpbuf(png))) {
                png_destroy_write_struct(&png, &info);
                write_error = path + ": cannot encode the picture as PNG";
                return false;
            }
            const int bytes_per_pixel = colours == PngColours::rgb ? 3 : 1;
            png_init_io(png, file);
            png_set_compression_level(png, 9);
            png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                         colours == PngColours::rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            for (int y = 0; y < height; ++y) {
                // Rows are tightly packed, with no padding; the cast makes the offset product
                // size_t, so it does not overflow int.
                png_write_row(png, pixels + static_cast<std::size_t>(y) * width * bytes_per_pixel);
            }
            png_write_end(png, nullptr);
            png_destroy_write_struct(&png, &info);
            return true;
        },
        error);
}
