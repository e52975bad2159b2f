#include "base/png_frame.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/output_file.h"
#include "base/system_files.h"
#include "platform/pc.h"

static_assert(std::is_same_v<SixBitPalette, DacPalette>);

std::string frame_png_name(std::uint64_t index, const std::string& prefix, int copy) {
    char number[32];
    std::snprintf(number, sizeof number, "%06llu", static_cast<unsigned long long>(index));
    return prefix + "frame-" + number + (copy > 1 ? "-" + std::to_string(copy) : "") + ".png";
}

namespace {

void report_png_error(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    std::longjmp(png_jmpbuf(png), 1);
}

void ignore_png_warning(png_structp, png_const_charp) {}

// libpng's own writer says only "Write Error"; this one says why the file took no more (a
// full disk, the file size limit).
void write_to_file(png_structp png, png_bytep bytes, std::size_t size) {
    if (std::fwrite(bytes, 1, size, static_cast<std::FILE*>(png_get_io_ptr(png))) == size) return;
    thread_local char message[128];
    std::snprintf(message, sizeof message, "cannot write: %s", std::strerror(errno));
    png_error(png, message);
}

void flush_file(png_structp png) {
    std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png)));
}

// libpng and zlib allocate the same few large blocks for every file. Handing them back to the
// C library each time costs more than encoding a frame (the heap is trimmed and the pages are
// faulted in and cleared again), so freed blocks are kept by size and given out again.
// Each block carries its size in front of it, so that the free can file it.
constexpr std::size_t block_header_bytes = sizeof(std::max_align_t);

std::byte* block_start(png_voidp block) {
    return static_cast<std::byte*>(block) - block_header_bytes;
}

struct RecycledBlocks {
    static constexpr std::size_t limit = 16;
    std::vector<std::pair<png_alloc_size_t, png_voidp>> blocks;  // size, block
    ~RecycledBlocks() {
        for (const auto& [bytes, block] : blocks) std::free(block_start(block));
    }
};
RecycledBlocks recycled;

png_voidp allocate_block(png_structp, png_alloc_size_t bytes) {
    auto& blocks = recycled.blocks;
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
        if (it->first == bytes) {
            png_voidp block = it->second;
            blocks.erase(it);
            return block;
        }
    }
    auto* start = static_cast<std::byte*>(std::malloc(block_header_bytes + bytes));
    if (start == nullptr) return nullptr;
    std::memcpy(start, &bytes, sizeof bytes);
    return start + block_header_bytes;
}

void free_block(png_structp, png_voidp block) {
    if (block == nullptr) return;
    if (recycled.blocks.size() < RecycledBlocks::limit) {
        png_alloc_size_t bytes = 0;
        std::memcpy(&bytes, block_start(block), sizeof bytes);
        recycled.blocks.emplace_back(bytes, block);
    } else {
        std::free(block_start(block));
    }
}

}  // namespace

bool write_indexed_png(std::FILE* file, const std::uint8_t* pixels, const SixBitPalette& palette,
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

    png_set_write_fn(png, file, write_to_file, flush_file);
    // Capture speed matters more than file size: the fastest deflate on unfiltered rows still
    // shrinks the picture's long runs of black and white well.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_IHDR(png, info, mode_13h_width, mode_13h_height, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_PLTE(png, info, widened, 256);
    png_write_info(png, info);
    for (int y = 0; y < mode_13h_height; ++y) {
        png_write_row(png, pixels + static_cast<std::ptrdiff_t>(y) * mode_13h_width);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool write_indexed_png_file(const HeldFolder& folder, const std::string& name,
                            const std::uint8_t* pixels, const SixBitPalette& palette,
                            std::string& error, Existing existing) {
    const std::string path = path_in_folder(folder.path, name);
    return write_output_file(
        folder, name,
        [&](std::FILE* file, std::string& write_error) {
            static char file_buffer[1 << 16];  // one write for a typical frame
            std::setvbuf(file, file_buffer, _IOFBF, sizeof file_buffer);
            if (write_indexed_png(file, pixels, palette, write_error)) return true;
            if (!write_error.empty()) write_error = path + ": " + write_error;
            return false;
        },
        error, existing);
}
