// The flash analyser on clips drawn here: full-screen and smaller flashes at a few rates, in
// grey and in saturated red, and changes that are no flashes at all.
#include "platform/picture/flash_analysis.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int width = mode_13h_width;
constexpr int height = mode_13h_height;
constexpr int clip_frames = 211;  // three whole seconds

using Draw = std::function<void(int frame, std::vector<std::uint8_t>& pixels, DacPalette& dac)>;

struct Worst {
    flashes::FieldFlashes general, red;
};

Worst analyse(int frames, const Draw& draw) {
    flashes::Analyser analyser;
    std::vector<std::uint8_t> pixels(video_memory_bytes);
    DacPalette dac{};
    for (int k = 0; k < frames; ++k) {
        draw(k, pixels, dac);
        analyser.add_frame(pixels.data(), dac);
    }
    analyser.finish();
    const auto worse = [](const flashes::FieldFlashes& a, const flashes::FieldFlashes& b) {
        return a.flashes != b.flashes ? a.flashes > b.flashes : a.area > b.area;
    };
    Worst worst;
    for (const flashes::SecondOfFlashes& s : analyser.seconds()) {
        if (worse(s.general, worst.general)) worst.general = s.general;
        if (worse(s.red, worst.red)) worst.red = s.red;
    }
    return worst;
}

// Whether a square wave of `hertz` is in its first half at frame k (70.086 frames a second).
bool first_half(int frame, double hertz) {
    const double cycles = frame * hertz * (800.0 * 449.0) / 25'175'000.0;
    return static_cast<long>(cycles * 2) % 2 == 0;
}

// Entry 1 on a square of `side` pixels at the top left (the whole frame when larger), entry 0
// elsewhere; entry 1 switches between `a` and `b` at `hertz`, entry 0 stays black.
Draw square_flashing(int side, double hertz, DacEntry a, DacEntry b) {
    return [=](int frame, std::vector<std::uint8_t>& pixels, DacPalette& dac) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) pixels[y * width + x] = x < side && y < side;
        }
        dac[0] = {0, 0, 0};
        dac[1] = first_half(frame, hertz) ? a : b;
    };
}

constexpr DacEntry black{0, 0, 0}, white{63, 63, 63}, red{63, 0, 0};
// About red's luminance (0.2126) in grey, so that red and this swing in red alone.
constexpr DacEntry grey_as_bright_as_red{32, 32, 32};
// Two light greys 0.8 and more: their swing is larger than 0.1 but the darker is too bright.
constexpr DacEntry light_grey{58, 58, 58}, lighter_grey{63, 63, 63};
constexpr DacEntry mid_grey{44, 44, 44}, a_little_lighter{46, 46, 46};

TEST(FlashAnalysis, CountsFlashesOfTheWholeScreenByTheirRate) {
    struct Case {
        std::string what;
        double hertz;
        DacEntry a, b;
        int general, red;
    };
    const std::vector<Case> cases = {
        {"black and white at 2 Hz", 2, black, white, 2, 0},
        {"black and white at 3 Hz", 3, black, white, 3, 0},
        {"black and white at 4 Hz", 4, black, white, 4, 0},
        {"black and red at 3 Hz", 3, black, red, 3, 3},
        {"black and red at 4 Hz", 4, black, red, 4, 4},
        {"red and a grey as bright at 3 Hz", 3, grey_as_bright_as_red, red, 0, 3},
        {"red and a grey as bright at 4 Hz", 4, grey_as_bright_as_red, red, 0, 4},
        {"two light greys at 10 Hz", 10, light_grey, lighter_grey, 0, 0},
        {"two close greys at 10 Hz", 10, mid_grey, a_little_lighter, 0, 0},
    };
    for (const Case& c : cases) {
        const Worst worst = analyse(clip_frames, square_flashing(width, c.hertz, c.a, c.b));
        EXPECT_EQ(worst.general.flashes, c.general) << c.what;
        EXPECT_EQ(worst.red.flashes, c.red) << c.what;
        EXPECT_EQ(flashes::fails(worst.general) || flashes::fails(worst.red),
                  c.general > 3 || c.red > 3)
            << c.what;
        if (c.general > 0) {
            EXPECT_EQ(worst.general.area, flashes::field_pixels) << c.what;
        }
    }
}

TEST(FlashAnalysis, FailsOnlyWhereMoreThanAQuarterOfAFieldFlashes) {
    // A quarter of the 107 x 67 field is 1792.25 pixels: a 42-pixel square stays under it.
    struct Case {
        int side;
        DacEntry colour;
        bool fails;
    };
    for (const Case& c : {Case{42, white, false}, Case{43, white, true}, Case{42, red, false},
                          Case{43, red, true}}) {
        const Worst worst = analyse(clip_frames, square_flashing(c.side, 4, black, c.colour));
        const flashes::FieldFlashes& kind = c.colour == red ? worst.red : worst.general;
        EXPECT_EQ(flashes::fails(kind), c.fails) << c.side;
        EXPECT_EQ(kind.flashes, c.fails ? 4 : 0) << c.side;
        if (!c.fails) {
            EXPECT_EQ(kind.area, c.side * c.side) << c.side;
        }
    }
}

TEST(FlashAnalysis, ASlowlyMovingGradientIsNoFlashing) {
    // A grey triangle wave 160 pixels long, from black to white and back, one pixel a frame.
    const Worst worst = analyse(clip_frames * 2, [](int frame, auto& pixels, DacPalette& dac) {
        for (int i = 0; i < 64; ++i) {
            const auto v = static_cast<std::uint8_t>(i);
            dac[i] = {v, v, v};
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int along = (x + frame) % 160;
                const int level = along < 80 ? along * 63 / 79 : (159 - along) * 63 / 79;
                pixels[y * width + x] = static_cast<std::uint8_t>(level);
            }
        }
    });
    EXPECT_LE(worst.general.flashes, 1);
    EXPECT_EQ(worst.red.flashes, 0);
}

TEST(FlashAnalysis, BarsSweptFastAreFlashing) {
    // Black and white bars 8 pixels wide, 3 pixels on each frame: every pixel flips 26 times a
    // second, and more than a quarter of any field goes each way within two frames.
    const Worst worst = analyse(clip_frames, [](int frame, auto& pixels, DacPalette& dac) {
        dac[0] = black;
        dac[1] = white;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                pixels[y * width + x] = static_cast<std::uint8_t>((x + 3 * frame) / 8 % 2);
        }
    });
    EXPECT_TRUE(flashes::fails(worst.general));
}

TEST(FlashAnalysis, SplitsTheClipIntoSecondsOfTheRefreshRate) {
    EXPECT_EQ(flashes::first_frame_of_second(0), 0u);
    EXPECT_EQ(flashes::first_frame_of_second(1), 71u);   // 70.086 frames a second
    EXPECT_EQ(flashes::first_frame_of_second(2), 141u);  // 140.17
    flashes::Analyser analyser;
    const std::vector<std::uint8_t> pixels(video_memory_bytes);
    for (int k = 0; k < 150; ++k) analyser.add_frame(pixels.data(), DacPalette{});
    analyser.finish();
    ASSERT_EQ(analyser.seconds().size(), 3u);
    EXPECT_EQ(analyser.seconds()[1].first_frame, 71u);
    EXPECT_EQ(analyser.seconds()[1].frame_count, 70u);
    EXPECT_EQ(analyser.seconds()[2].frame_count, 9u);  // the partial last second
}

}  // namespace
