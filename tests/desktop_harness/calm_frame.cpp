// The capture tool's calm picture of one frame, as the window with --calm shows it:
//
//   calm_frame FRAME OUT.png
//
// records the show to FRAME as tornpaper-capture does (intro_capture_core), shows every frame
// through calm's view from frame 0, and writes what calm shows of FRAME as an RGB PNG for
// screenshot_probe. Standard output says how many of its pixels differ from the frame itself.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/picture/calm_view.h"
#include "tools/capture/show_recorder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: calm_frame FRAME OUT.png\n");
        return 2;
    }
    const auto wanted = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    calm::CalmView view;
    std::vector<std::uint8_t> picture(calm::picture_bytes);
    int differing = 0;
    record_show(wanted + 1, {}, false, [&](const headless::PresentedFrame& frame) {
        view.show(frame.pixels, *frame.palette, picture.data());
        if (frame.index != wanted) return true;
        for (std::size_t p = 0; p < video_memory_bytes; ++p) {
            for (int c = 0; c < 3; ++c) {
                if (picture[p * 4 + c] != widen_dac_value((*frame.palette)[frame.pixels[p]][c])) {
                    ++differing;
                    break;
                }
            }
        }
        return true;
    });
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = mode_13h_width;
    image.height = mode_13h_height;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[2], 0, picture.data(), 0, nullptr)) {
        std::fprintf(stderr, "calm_frame: %s cannot be written: %s\n", argv[2], image.message);
        return 1;
    }
    std::printf("%d pixels differ from the frame\n", differing);
    return 0;
}
