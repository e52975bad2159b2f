#include "platform/picture/calm_view.h"

#include <array>

namespace calm {
namespace {

using flashes::Light;

// The way from a pixel's colour towards the frame's is tried in this many steps.
constexpr int mix_steps = 16;

std::uint32_t packed(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return red | green << 8 | static_cast<std::uint32_t>(blue) << 16;
}

std::uint8_t channel(std::uint32_t colour, int lane) {
    return static_cast<std::uint8_t>(colour >> (8 * lane));
}

Light light_of_packed(std::uint32_t colour) {
    return flashes::light_of_colour(channel(colour, 0), channel(colour, 1), channel(colour, 2));
}

// `step` sixteenths of the way from `from` to `to`, each channel truncated towards `from`.
std::uint32_t part_way(std::uint32_t from, std::uint32_t to, int step) {
    std::uint32_t mixed = 0;
    for (int lane = 0; lane < 3; ++lane) {
        const int a = channel(from, lane), b = channel(to, lane);
        mixed |= static_cast<std::uint32_t>(a + (b - a) * step / mix_steps) << (8 * lane);
    }
    return mixed;
}

}  // namespace

CalmView::CalmView(int swing_frames) : swing_frames_(static_cast<std::uint8_t>(swing_frames)) {
    reset();
}

void CalmView::reset() {
    pixels_.assign(video_memory_bytes, Pixel{});
    shown_.assign(video_memory_bytes, 0);
    fresh_ = true;
}

void CalmView::show(const std::uint8_t* indices, const DacPalette& palette, std::uint8_t* picture) {
    std::array<std::uint32_t, 256> colours;
    std::array<Light, 256> lights;
    for (int i = 0; i < 256; ++i) {
        colours[i] = packed(widen_dac_value(palette[i][0]), widen_dac_value(palette[i][1]),
                            widen_dac_value(palette[i][2]));
        lights[i] = light_of_packed(colours[i]);
    }
    // Whether showing `light` next would complete a transition of a kind the pixel must wait
    // for.
    const auto too_soon = [](const Pixel& pixel, const Light& light) {
        flashes::PixelSwing general = pixel.general, red = pixel.red;
        return (pixel.general_wait > 0 && flashes::follow_general(general, light.luminance)) ||
               (pixel.red_wait > 0 && flashes::follow_red(red, light.red, light.saturated_red));
    };
    for (std::size_t p = 0; p < video_memory_bytes; ++p) {
        Pixel& pixel = pixels_[p];
        if (pixel.general_wait > 0) --pixel.general_wait;
        if (pixel.red_wait > 0) --pixel.red_wait;
        std::uint32_t colour = colours[indices[p]];
        if (!fresh_ && colour == shown_[p]) continue;
        Light light = lights[indices[p]];
        if (!fresh_ && too_soon(pixel, light)) {
            // As far towards the frame's colour as the pixel may go (its own colour at least).
            const std::uint32_t target = colour;
            colour = shown_[p];
            for (int step = mix_steps - 1; step > 0; --step) {
                const std::uint32_t mixed = part_way(shown_[p], target, step);
                const Light mixed_light = light_of_packed(mixed);
                if (!too_soon(pixel, mixed_light)) {
                    colour = mixed;
                    light = mixed_light;
                    break;
                }
            }
            if (colour == shown_[p]) continue;
        }
        shown_[p] = colour;
        if (flashes::follow_general(pixel.general, light.luminance)) {
            pixel.general_wait = swing_frames_;
        }
        if (flashes::follow_red(pixel.red, light.red, light.saturated_red)) {
            pixel.red_wait = swing_frames_;
        }
    }
    for (std::size_t p = 0; p < video_memory_bytes; ++p) {
        std::uint8_t* out = picture + p * 4;
        out[0] = channel(shown_[p], 0);
        out[1] = channel(shown_[p], 1);
        out[2] = channel(shown_[p], 2);
        out[3] = 255;
    }
    fresh_ = false;
}

}  // namespace calm
