// What reaches the screen: whole frames, each with the palette it was presented with, one per
// refresh, and nothing of a frame that was not drawn.
#include "video/presentation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "assets/assets.h"
#include "platform/headless/headless.h"
#include "platform/retrace_clock.h"
#include "show/show.h"
#include "video/frame.h"

TEST(Presentation, FrameWithNothingDrawnShowsExactlyThePicture) {
    headless::reset({.record_frames = true});
    back_buffer = static_cast<std::uint8_t*>(dos_alloc(frame_bytes));
    ASSERT_NE(back_buffer, nullptr);
    std::memset(back_buffer, 0xAB, frame_bytes);  // what a fresh allocation might hold
    clear_to_background();
    wait_vertical_retrace();
    present_frame();
    dos_free(back_buffer);
    ASSERT_EQ(headless::recorded_frames().size(), 1u);
    const auto& shown = headless::recorded_frames()[0].pixels;
    EXPECT_EQ(0, std::memcmp(shown.data(), background_picture, frame_bytes));
}

TEST(Presentation, EachFrameIsShownWithThePaletteOfItsOwnPhaseOnePerRefresh) {
    headless::reset({.record_frames = true});
    headless::end_after_frames(130);
    ASSERT_TRUE(run_show());
    const auto& frames = headless::recorded_frames();
    ASSERT_EQ(frames.size(), 130u);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        // Band phase k puts ring colour 0, (0, 0, 3), at entry 192 + k mod 64.
        EXPECT_EQ(frames[k].palette[192 + k % 64], (DacEntry{0, 0, 3})) << "frame " << k;
        EXPECT_EQ(frames[k].palette[63], (DacEntry{63, 63, 63}));
        // Presented as a retrace ends, and exactly one retrace end after the previous frame.
        EXPECT_EQ(frames[k].dot % vga_dots_per_refresh, retrace_end_dot);
        if (k > 0) {
            EXPECT_EQ(retrace_ends_by(frames[k].dot), retrace_ends_by(frames[k - 1].dot) + 1);
        }
    }
    EXPECT_EQ(frames[0].dot, retrace_end_dot);  // the first retrace after the show starts
}
