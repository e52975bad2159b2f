// Calm on small clips drawn here: a still picture and a slow drift shown as they are, a
// flashing screen held under the thresholds, and a reset that starts afresh.
#include "platform/picture/calm_view.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <functional>
#include <vector>

#include "platform/picture/flash_analysis.h"

namespace {

using Draw = std::function<void(int frame, std::vector<std::uint8_t>& pixels, DacPalette& dac)>;

// The frame's own colours, as calm's picture lays them out.
std::vector<std::uint8_t> frame_colours(const std::vector<std::uint8_t>& pixels,
                                        const DacPalette& dac) {
    std::vector<std::uint8_t> colours(calm::picture_bytes);
    for (std::size_t p = 0; p < video_memory_bytes; ++p) {
        for (int c = 0; c < 3; ++c) colours[p * 4 + c] = widen_dac_value(dac[pixels[p]][c]);
        colours[p * 4 + 3] = 255;
    }
    return colours;
}

struct CalmClip {
    int frames_changed = 0;              // frames where calm showed other colours than the frame's
    flashes::FieldFlashes general, red;  // the worst second of what calm showed, at a sixth
};

CalmClip show_calmly(int frames, const Draw& draw, calm::CalmView& view) {
    flashes::Analyser analyser({.field_share_divisor = 6});
    std::vector<std::uint8_t> pixels(video_memory_bytes), picture(calm::picture_bytes);
    DacPalette dac{};
    CalmClip clip;
    for (int k = 0; k < frames; ++k) {
        draw(k, pixels, dac);
        view.show(pixels.data(), dac, picture.data());
        if (picture != frame_colours(pixels, dac)) ++clip.frames_changed;
        analyser.add_colour_frame(picture.data());
    }
    analyser.finish();
    for (const flashes::SecondOfFlashes& s : analyser.seconds()) {
        clip.general.flashes = std::max(clip.general.flashes, s.general.flashes);
        clip.red.flashes = std::max(clip.red.flashes, s.red.flashes);
    }
    return clip;
}

// The whole screen switching between two colours every `period` frames.
Draw switching(int period, DacEntry a, DacEntry b) {
    return [=](int frame, std::vector<std::uint8_t>& pixels, DacPalette& dac) {
        std::fill(pixels.begin(), pixels.end(), 1);
        dac[1] = (frame / period) % 2 == 0 ? a : b;
    };
}

TEST(CalmView, ShowsAStillPictureAndASlowDriftAsTheyAre) {
    calm::CalmView view;
    const Draw still = [](int, std::vector<std::uint8_t>& pixels, DacPalette& dac) {
        for (std::size_t p = 0; p < pixels.size(); ++p) pixels[p] = static_cast<std::uint8_t>(p);
        for (int i = 0; i < 256; ++i) {
            dac[i] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(i / 4),
                      static_cast<std::uint8_t>(63 - i % 64)};
        }
    };
    EXPECT_EQ(show_calmly(140, still, view).frames_changed, 0);
    // Grey rising one DAC level every second frame, from black to white: transitions of the
    // light come a few dozen frames apart, never soon enough to be held.
    const Draw drift = [](int frame, std::vector<std::uint8_t>& pixels, DacPalette& dac) {
        std::fill(pixels.begin(), pixels.end(), 0);
        const auto level = static_cast<std::uint8_t>(std::min(63, frame / 2));
        dac[0] = {level, level, level};
    };
    EXPECT_EQ(show_calmly(140, drift, view).frames_changed, 0);
}

TEST(CalmView, HoldsAFlashingScreenUnderTheThresholds) {
    struct Case {
        const char* what;
        int period;  // frames between switches
        DacEntry a, b;
        bool red;
    };
    const Case cases[] = {
        {"black and white at 35 Hz", 1, {0, 0, 0}, {63, 63, 63}, false},
        {"black and white at 7 Hz", 5, {0, 0, 0}, {63, 63, 63}, false},
        {"grey and white at 3.5 Hz", 10, {20, 20, 20}, {63, 63, 63}, false},
        {"black and red at 5 Hz", 7, {0, 0, 0}, {63, 0, 0}, true},
        {"dark and bright red at 10 Hz", 3, {30, 0, 0}, {63, 0, 0}, true},
    };
    for (const Case& c : cases) {
        // As it is.
        flashes::Analyser raw({.field_share_divisor = 6});
        std::vector<std::uint8_t> pixels(video_memory_bytes);
        DacPalette dac{};
        for (int k = 0; k < 211; ++k) {
            switching(c.period, c.a, c.b)(k, pixels, dac);
            raw.add_frame(pixels.data(), dac);
        }
        raw.finish();
        int raw_worst = 0;
        for (const auto& s : raw.seconds()) {
            raw_worst = std::max(raw_worst, c.red ? s.red.flashes : s.general.flashes);
        }
        ASSERT_GT(raw_worst, 2) << c.what;

        calm::CalmView view;
        const CalmClip clip = show_calmly(211, switching(c.period, c.a, c.b), view);
        EXPECT_LE(clip.general.flashes, 2) << c.what;
        EXPECT_LE(clip.red.flashes, 2) << c.what;
        EXPECT_GT(clip.frames_changed, 0) << c.what;
    }
}

TEST(CalmView, AResetStartsAfreshAndTheSameFramesGiveTheSamePicture) {
    const Draw flashing = switching(2, {0, 0, 0}, {63, 63, 63});
    std::vector<std::uint8_t> pixels(video_memory_bytes);
    std::vector<std::uint8_t> picture(calm::picture_bytes), again(calm::picture_bytes);
    DacPalette dac{};
    calm::CalmView view, fresh;
    for (int k = 0; k < 50; ++k) {
        flashing(k, pixels, dac);
        view.show(pixels.data(), dac, picture.data());
    }
    view.reset();
    for (int k = 50; k < 120; ++k) {
        flashing(k, pixels, dac);
        view.show(pixels.data(), dac, picture.data());
        fresh.show(pixels.data(), dac, again.data());
        if (k == 50) EXPECT_EQ(picture, frame_colours(pixels, dac));  // shown as it is
        ASSERT_EQ(picture, again) << "frame " << k;
    }
}

// The light of every 8-bit level is the double nearest the sRGB curve's value of that level
// (the curve's argument worked out in double, as the analyser's definition reads).
TEST(CalmView, LightOfEachLevelIsCorrectlyRounded) {
    mpfr_t x, y;
    mpfr_init2(x, 53 * 12);  // x^12 of a double, exactly
    mpfr_init2(y, 53);
    for (int v = 0; v < 256; ++v) {
        const double c = v / 255.0;
        if (c <= 0.04045) {
            EXPECT_EQ(flashes::linear_light(static_cast<std::uint8_t>(v)), c / 12.92) << v;
            continue;
        }
        mpfr_set_d(x, (c + 0.055) / 1.055, MPFR_RNDN);
        mpfr_pow_si(x, x, 12, MPFR_RNDN);
        mpfr_rootn_ui(y, x, 5, MPFR_RNDN);
        EXPECT_EQ(flashes::linear_light(static_cast<std::uint8_t>(v)), mpfr_get_d(y, MPFR_RNDN))
            << v;
    }
    mpfr_clear(x);
    mpfr_clear(y);
}

}  // namespace
