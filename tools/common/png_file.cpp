#include "tools/common/png_file.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "base/output_file.h"

namespace {

struct Encoding {
    int filters;   // PNG_FILTER_* (libpng chooses among several row by row)
    int strategy;  // zlib's
};

// What a pixel is: its PNG colour type, its bytes, and the palette of an indexed picture.
struct Layout {
    int colour_type;
    int bytes_per_pixel;
    const std::vector<std::uint8_t>* palette_rgb;
};

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out.insert(out.end(), data, data + length);
}

void no_flush(png_structp) {}

// The PNG of the pixels in `out`, encoded that way; false when libpng fails.
bool encode(int width, int height, Layout layout, const std::uint8_t* pixels, Encoding encoding,
            std::vector<std::uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    png_set_compression_strategy(png, encoding.strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, encoding.filters);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, layout.colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (layout.palette_rgb) {
        for (std::size_t i = 0; i + 2 < layout.palette_rgb->size(); i += 3) {
            const auto& rgb = *layout.palette_rgb;
            palette.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, pixels + static_cast<std::size_t>(y) * width * layout.bytes_per_pixel);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool write_smallest_png(const std::string& path, int width, int height, Layout layout,
                        const std::uint8_t* pixels, std::string& error) {
    // Which filter suits a picture depends on the picture (rows that an enlargement repeats
    // favour Up, flat areas None): each is tried, and libpng's choice row by row, with both of
    // zlib's strategies for filtered data, and the smallest file is kept.
    std::vector<std::uint8_t> smallest;
    for (const int filters : {PNG_ALL_FILTERS, PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP,
                              PNG_FILTER_AVG, PNG_FILTER_PAETH}) {
        for (const int strategy : {Z_FILTERED, Z_DEFAULT_STRATEGY}) {
            std::vector<std::uint8_t> png;
            if (!encode(width, height, layout, pixels, {filters, strategy}, png)) {
                error = path + ": cannot encode the picture as PNG";
                return false;
            }
            if (smallest.empty() || png.size() < smallest.size()) smallest = std::move(png);
        }
    }
    return write_output_file(
        path,
        [&](std::FILE* file, std::string& write_error) {
            if (std::fwrite(smallest.data(), 1, smallest.size(), file) == smallest.size()) {
                return true;
            }
            write_error = path + ": cannot write the picture";
            return false;
        },
        error);
}

}  // namespace

bool write_png_file(const std::string& path, int width, int height, PngColours colours,
                    const std::uint8_t* pixels, std::string& error) {
    const Layout layout = colours == PngColours::rgb ? Layout{PNG_COLOR_TYPE_RGB, 3, nullptr}
                                                     : Layout{PNG_COLOR_TYPE_GRAY, 1, nullptr};
    return write_smallest_png(path, width, height, layout, pixels, error);
}

bool write_indexed_png_file(const std::string& path, int width, int height,
                            const std::uint8_t* indices,
                            const std::vector<std::uint8_t>& palette_rgb, std::string& error) {
    return write_smallest_png(path, width, height, {PNG_COLOR_TYPE_PALETTE, 1, &palette_rgb},
                              indices, error);
}
