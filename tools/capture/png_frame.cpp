#include "tools/capture/png_frame.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "video/frame.h"

namespace {

void report_png_error(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    std::longjmp(png_jmpbuf(png), 1);
}

void ignore_png_warning(png_structp, png_const_charp) {}

// libpng and zlib allocate the same few large blocks for every file. Handing them back to the
// C library each time costs more than encoding a frame (the heap is trimmed and the pages are
// faulted in and cleared again), so freed blocks are kept by size and given out again.
struct RecycledBlock {
    png_alloc_size_t bytes;
    void* block;
};
constexpr std::size_t recycled_block_limit = 16;
std::vector<RecycledBlock> recycled_blocks;

png_voidp allocate_block(png_structp, png_alloc_size_t bytes) {
    for (auto it = recycled_blocks.begin(); it != recycled_blocks.end(); ++it) {
        if (it->bytes == bytes) {
            void* block = it->block;
            recycled_blocks.erase(it);
            return block;
        }
    }
    // Room for the size in front of the block, so that the free can file it.
    auto* block = static_cast<png_alloc_size_t*>(std::malloc(bytes + sizeof(std::max_align_t)));
    if (block == nullptr) return nullptr;
    *block = bytes;
    return reinterpret_cast<std::byte*>(block) + sizeof(std::max_align_t);
}

void free_block(png_structp, png_voidp block) {
    if (block == nullptr) return;
    auto* start = static_cast<std::byte*>(block) - sizeof(std::max_align_t);
    if (recycled_blocks.size() < recycled_block_limit) {
        recycled_blocks.push_back({*reinterpret_cast<png_alloc_size_t*>(start), block});
    } else {
        std::free(start);
    }
}

}  // namespace

bool write_indexed_png(std::FILE* file, const std::uint8_t* pixels, const DacPalette& palette,
                       std::string& error) {
    png_structp png =
        png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &error, report_png_error,
                                  ignore_png_warning, nullptr, allocate_block, free_block);
    if (png == nullptr) {
        error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error.empty()) error = "libpng failed";
        return false;
    }

    png_color widened[256];
    for (int i = 0; i < 256; ++i) {
        widened[i].red = widen_dac_value(palette[i][0]);
        widened[i].green = widen_dac_value(palette[i][1]);
        widened[i].blue = widen_dac_value(palette[i][2]);
    }

    png_init_io(png, file);
    // Capture speed matters more than file size: the fastest deflate on unfiltered rows still
    // shrinks the picture's long runs of black and white well.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_IHDR(png, info, frame_width, frame_height, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_PLTE(png, info, widened, 256);
    png_write_info(png, info);
    for (int y = 0; y < frame_height; ++y) {
        png_write_row(png, pixels + pixel_offset(0, y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool write_indexed_png_file(const std::string& path, const std::uint8_t* pixels,
                            const DacPalette& palette, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    static char file_buffer[1 << 16];  // one write for a typical frame
    std::setvbuf(file, file_buffer, _IOFBF, sizeof file_buffer);
    const bool written = write_indexed_png(file, pixels, palette, error);
    const bool closed = std::fclose(file) == 0;
    if (written && !closed) error = path + ": " + std::strerror(errno);
    return written && closed;
}
