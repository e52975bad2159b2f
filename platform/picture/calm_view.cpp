/*
 * Turns each frame's palette indices into colours and holds back a pixel whose new colour would
 * complete a light transition too early. The swing state follows the colours shown, not those
 * asked for, so a held pixel is judged by what the viewer saw. Pixels are independent of each
 * other and share only the frame counter. State carries over from call to call until reset.
 */
#include "platform/picture/calm_view.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace calm {
namespace {

using flashes::Light;

// The way from a pixel's colour towards the frame's is tried in this many steps.
constexpr int mix_steps = 16;

// Red lies in the lowest byte, so lane 0 is red, 1 green and 2 blue, here and in the picture's
// bytes.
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
        // The sum is signed so that falling channels work: from 10 to 5 at step 8 gives 10 - 40 /
        // 16 = 8.
        mixed |= static_cast<std::uint32_t>(a + (b - a) * step / mix_steps) << (8 * lane);
    }
    return mixed;
}

}  // namespace

CalmView::CalmView(int swing_frames) : swing_frames_(static_cast<std::uint32_t>(swing_frames)) {
    reset();
}

bool CalmView::Recent::may_swing(std::uint32_t frame, std::uint32_t wait) const {
    // The slot after the newest is the oldest of the five, the one swung overwrites next. After
    // transitions at 100, 108, 116, 124 and 132, a wait of 8 would allow 140, but the window of 71
    // holds the pixel until 171.
    const std::uint32_t fifth_before = frames[(newest + 1) % calm_swings_a_second];
    return frame - frames[newest] >= wait &&
           frame - fifth_before >= static_cast<std::uint32_t>(flashes::frames_per_window);
}

void CalmView::Recent::swung(std::uint32_t frame) {
    newest = static_cast<std::uint8_t>((newest + 1) % calm_swings_a_second);
    frames[newest] = frame;
}

void CalmView::reset() {
    pixels_.assign(video_memory_bytes, Pixel{});
    // The fourth byte of each pixel keeps this 255, as show writes only the first three. The white
    // itself is never compared with a frame, because fresh_ is set.
    shown_.assign(picture_bytes, 255);
    // Every pixel's transitions as long ago as any rule looks back.
    frame_ = std::max<std::uint32_t>(swing_frames_, flashes::frames_per_window);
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
    const std::uint32_t frame = frame_++;
    // Whether showing `light` next would complete a transition of a kind the pixel must wait
    // for.
    const auto too_soon = [&](const Pixel& pixel, bool general_waits, bool red_waits,
                              const Light& light) {
        // The follow functions advance the state they are given, so the trial runs on copies and a
        // refused colour leaves no trace in the pixel.
        flashes::PixelSwing general = pixel.swings.general, red = pixel.swings.red;
        return (general_waits && flashes::follow_general(general, light.luminance)) ||
               (red_waits && flashes::follow_red(red, light.red, light.saturated_red));
    };
    for (std::size_t p = 0; p < video_memory_bytes; ++p) {
        std::uint8_t* shown_bytes = &shown_[p * 4];
        const std::uint32_t shown = packed(shown_bytes[0], shown_bytes[1], shown_bytes[2]);
        std::uint32_t colour = colours[indices[p]];
        // A pixel already showing its colour keeps its swings as they are. The first frame passes
        // every pixel through, so that white ones start their swings too.
        if (!fresh_ && colour == shown) continue;
        Pixel& pixel = pixels_[p];
        Light light = lights[indices[p]];
        const bool general_waits = !pixel.general.may_swing(frame, swing_frames_);
        const bool red_waits = !pixel.red.may_swing(frame, swing_frames_);
        if (!fresh_ && too_soon(pixel, general_waits, red_waits, light)) {
            // As far towards the frame's colour as the pixel may go (its own colour at least).
            const std::uint32_t target = colour;
            colour = shown;
            // Step 16 is the colour just refused and step 0 the one shown; going down from 15, the
            // first colour accepted is the farthest allowed.
            for (int step = mix_steps - 1; step > 0; --step) {
                const std::uint32_t mixed = part_way(shown, target, step);
                const Light mixed_light = light_of_packed(mixed);
                if (!too_soon(pixel, general_waits, red_waits, mixed_light)) {
                    colour = mixed;
                    light = mixed_light;
                    break;
                }
            }
            // Reached when no step was allowed, or when truncation left the colour where it was: a
            // channel differing by 1 gives 15 / 16 = 0. The next frame tries again.
            if (colour == shown) continue;
        }
        for (int lane = 0; lane < 3; ++lane) shown_bytes[lane] = channel(colour, lane);
        // Here the pixel's own swings advance, with the light of the colour really shown, and a
        // completed transition starts the wait for its kind.
        if (flashes::follow_general(pixel.swings.general, light.luminance)) {
            pixel.general.swung(frame);
        }
        if (flashes::follow_red(pixel.swings.red, light.red, light.saturated_red)) {
            pixel.red.swung(frame);
        }
    }
    // Skipped pixels were not written this time, so the whole kept picture is copied out.
    std::memcpy(picture, shown_.data(), picture_bytes);
    fresh_ = false;
}

}  // namespace calm
