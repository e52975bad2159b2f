// recompress_png IN.png OUT.png
//
// Writes an indexed PNG (8 bits a pixel, as the capture tool writes its frames) again as the
// smallest of the encodings the build's PNG writer tries: the same pixels and palette, fewer
// bytes. The capture tool encodes for speed; the site ships its preview frame this way.

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/png_file.h"

namespace {

struct Indexed {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<std::uint8_t> palette_rgb;
};

// libpng's own word on a file it cannot read gives way to ours.
void quiet_error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void quiet_warning(png_structp, png_const_charp) {}

// The picture at `path`, or false with the reason in `error`.
bool read_indexed(const char* path, Indexed& picture, std::string& error) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        error = std::string(path) + ": cannot be opened";
        return false;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        error = std::string(path) + ": not a PNG that can be read";
        return false;
    }
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_colorp palette = nullptr;
    int colours = 0;
    const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                         png_get_bit_depth(png, info) == 8 &&
                         png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
                         png_get_PLTE(png, info, &palette, &colours) != 0;
    if (indexed) {
        picture.width = int(png_get_image_width(png, info));
        picture.height = int(png_get_image_height(png, info));
        png_bytepp rows = png_get_rows(png, info);
        for (int y = 0; y < picture.height; ++y) {
            picture.indices.insert(picture.indices.end(), rows[y], rows[y] + picture.width);
        }
        for (int i = 0; i < colours; ++i) {
            picture.palette_rgb.insert(picture.palette_rgb.end(),
                                       {palette[i].red, palette[i].green, palette[i].blue});
        }
    } else {
        error = std::string(path) + ": not an indexed PNG of 8 bits a pixel";
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return indexed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: recompress_png IN.png OUT.png\n");
        return 2;
    }
    Indexed picture;
    std::string error;
    if (!read_indexed(argv[1], picture, error) ||
        !write_indexed_png_file(argv[2], picture.width, picture.height, picture.indices.data(),
                                picture.palette_rgb, error)) {
        std::fprintf(stderr, "recompress_png: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
