// draw_scroller_pictures DIR
//
// Draws the scroller's pictures of docs/assets.md into DIR: font-sheet.png, the 100 glyphs of
// the compiled-in font in code order (ten to a row, from the space), and scroller-frame.png, one
// frame of the main show as the headless PC presents it, palette and all.
//
// On the sheet, ink whose column + row is 32 or more is red: there the scroller's colour
// gradient runs past the palette band into the grey ramp.

#include <cstdio>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "platform/vga_dac.h"
#include "tools/common/png_file.h"
#include "video/frame.h"

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

struct Picture {
    int width;
    int height;
    std::vector<Rgb> pixels;

    Picture(int w, int h, Rgb fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    void fill_block(int x, int y, int size, Rgb c) {
        for (int dy = 0; dy < size; ++dy) {
            for (int dx = 0; dx < size; ++dx) pixels[std::size_t(y + dy) * width + x + dx] = c;
        }
    }
};

bool write_png(const std::string& path, const Picture& picture) {
    static_assert(sizeof(Rgb) == 3);
    std::string error;
    if (write_png_file(path, picture.width, picture.height, PngColours::rgb,
                       reinterpret_cast<const std::uint8_t*>(picture.pixels.data()), error)) {
        return true;
    }
    std::fprintf(stderr, "draw_scroller_pictures: %s\n", error.c_str());
    return false;
}

Picture draw_font_sheet() {
    constexpr int scale = 3;
    constexpr int gap = 2;
    constexpr int per_row = 10;
    constexpr int cell = glyph_size * scale;
    constexpr Rgb paper{255, 255, 255}, grid{200, 200, 210}, ink{20, 20, 30}, wrap{210, 40, 40};
    const int rows = (glyph_count + per_row - 1) / per_row;
    Picture sheet(gap + per_row * (cell + gap), gap + rows * (cell + gap), grid);
    for (int n = 0; n < glyph_count; ++n) {
        const int left = gap + (n % per_row) * (cell + gap);
        const int top = gap + (n / per_row) * (cell + gap);
        const std::uint8_t* glyph = font + std::size_t(n) * glyph_bytes;
        for (int col = 0; col < glyph_size; ++col) {
            for (int row = 0; row < glyph_size; ++row) {
                const bool has_ink = glyph[col * glyph_size + row] != 0;
                const Rgb c = !has_ink ? paper : col + row >= 32 ? wrap : ink;
                sheet.fill_block(left + col * scale, top + row * scale, scale, c);
            }
        }
    }
    return sheet;
}

// Runs the show on the headless PC up to the wanted frame and keeps that frame, through the
// DAC as it stood when the frame was presented.
Picture draw_show_frame(std::uint32_t wanted_frame) {
    constexpr int scale = 2;
    Picture picture(frame_width * scale, frame_height * scale, Rgb{0, 0, 0});
    headless::reset({});
    headless::end_after_frames(wanted_frame + 1);
    headless::on_present([&](const headless::PresentedFrame& frame) {
        if (frame.index != wanted_frame) return;
        for (int y = 0; y < frame_height; ++y) {
            for (int x = 0; x < frame_width; ++x) {
                const DacEntry& e = (*frame.palette)[frame.pixels[pixel_offset(x, y)]];
                const Rgb c{widen_dac_value(e[0]), widen_dac_value(e[1]), widen_dac_value(e[2])};
                picture.fill_block(x * scale, y * scale, scale, c);
            }
        }
    });
    intro_main(Console::quiet);
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_scroller_pictures DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Frame 126: scroll_pos 252, the greeting's first word 8 pixels in from the left edge.
    constexpr std::uint32_t shown_frame = 126;
    const bool written = write_png(dir + "/font-sheet.png", draw_font_sheet()) &&
                         write_png(dir + "/scroller-frame.png", draw_show_frame(shown_frame));
    return written ? 0 : 1;
}
