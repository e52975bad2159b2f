// png_to_frame INPUT.png OUTPUT.bin
//
// Turns the background picture's PNG into the 64000 palette indices of a frame, row by row.
// The PNG is 320 x 200, 8-bit greyscale, and stores palette index v (0..63) as the grey level
// (v << 2) | (v >> 4), the 6-bit level widened to 8 bits; each grey g becomes index g >> 2.
// Any other size, format or grey level is refused with the file, the pixel and the reason, so
// that a picture edited out of the grey ramp fails the build instead of the show.
// The output appears under its final name only when it is complete.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "base/output_file.h"
#include "platform/vga_dac.h"
#include "video/frame.h"

namespace {

constexpr auto png_width = static_cast<png_uint_32>(frame_width);
constexpr auto png_height = static_cast<png_uint_32>(frame_height);

// libpng reports its own errors through this; the file name is the error pointer.
[[noreturn]] void report_png_error(png_structp png, png_const_charp message) {
    std::fprintf(stderr, "png_to_frame: %s: cannot decode the PNG: %s\n",
                 static_cast<const char*>(png_get_error_ptr(png)), message);
    png_longjmp(png, 1);
}

void ignore_png_warning(png_structp, png_const_charp) {}

const char* describe_colour_type(int colour_type) {
    switch (colour_type) {
        case PNG_COLOR_TYPE_GRAY:
            return "greyscale";
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return "greyscale with alpha";
        case PNG_COLOR_TYPE_PALETTE:
            return "palette colour";
        case PNG_COLOR_TYPE_RGB:
            return "RGB colour";
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return "RGB colour with alpha";
        default:
            return "of an unknown colour type";
    }
}

// Index v's grey is the DAC's widening of the grey ramp's intensity v.
constexpr int grey_of_index(int index) {
    return widen_dac_value(static_cast<std::uint8_t>(index));
}

// Reads the picture's 64000 greys, or says on stderr why it cannot.
bool read_greys(const char* path, std::vector<png_byte>& greys) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "png_to_frame: %s: cannot open: ", path);
        std::perror(nullptr);
        return false;
    }
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        std::fprintf(stderr, "png_to_frame: %s: not a PNG file\n", path);
        std::fclose(file);
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, const_cast<char*>(path),
                                             report_png_error, ignore_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        std::fprintf(stderr, "png_to_frame: %s: out of memory\n", path);
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(file);
        return false;
    }
    std::vector<png_bytep> rows(png_height);
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_sig_bytes(png, sizeof signature);
        png_read_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info);
        const png_uint_32 h = png_get_image_height(png, info);
        const int bit_depth = png_get_bit_depth(png, info);
        const int colour_type = png_get_color_type(png, info);
        if (w != png_width || h != png_height) {
            std::fprintf(stderr, "png_to_frame: %s: the picture is %u x %u pixels, not 320 x 200\n",
                         path, static_cast<unsigned>(w), static_cast<unsigned>(h));
        } else if (colour_type != PNG_COLOR_TYPE_GRAY || bit_depth != 8) {
            std::fprintf(stderr,
                         "png_to_frame: %s: the picture is %s, %d bits per sample; it "
                         "must be 8-bit greyscale\n",
                         path, describe_colour_type(colour_type), bit_depth);
        } else if (png_get_valid(png, info, PNG_INFO_tRNS)) {
            std::fprintf(stderr,
                         "png_to_frame: %s: the picture marks a grey as transparent; "
                         "every pixel must be opaque\n",
                         path);
        } else {
            greys.assign(frame_bytes, 0);
            for (png_uint_32 y = 0; y < png_height; ++y) rows[y] = &greys[y * png_width];
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
            ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

// Maps each grey to its palette index; refuses greys that no index is stored as.
bool greys_to_indices(const char* path, std::vector<png_byte>& pixels) {
    std::size_t bad_pixels = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const int grey = pixels[i];
        const int index = grey >> 2;
        if (grey_of_index(index) == grey) {
            pixels[i] = static_cast<png_byte>(index);
            continue;
        }
        if (bad_pixels++ == 0) {
            // The nearest stored grey is that of index, or of the next index when g lies above.
            const int next = index < 63 ? index + 1 : index;
            const int nearest =
                grey - grey_of_index(index) <= grey_of_index(next) - grey ? index : next;
            std::fprintf(stderr,
                         "png_to_frame: %s: pixel (%zu, %zu) has grey level %d, which is not "
                         "one of the 64 levels (v << 2) | (v >> 4) of the grey ramp; the "
                         "nearest is %d (index %d)\n",
                         path, i % png_width, i / png_width, grey, grey_of_index(nearest), nearest);
        }
    }
    if (bad_pixels > 1) {
        std::fprintf(stderr, "png_to_frame: %s: %zu pixels in all lie off the grey ramp\n", path,
                     bad_pixels);
    }
    return bad_pixels == 0;
}

bool write_indices(const std::string& out_path, const std::vector<png_byte>& indices) {
    std::string error;
    if (write_output_file(out_path, indices.data(), indices.size(), error)) return true;
    std::fprintf(stderr, "png_to_frame: %s\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_to_frame INPUT.png OUTPUT.bin\n");
        return 2;
    }
    std::vector<png_byte> pixels;
    if (!read_greys(argv[1], pixels) || !greys_to_indices(argv[1], pixels)) return 1;
    return write_indices(argv[2], pixels) ? 0 : 1;
}
