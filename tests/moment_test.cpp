/*
 * Checks moments, paths of frame counts that alternate between main-show and hidden-show parts,
 * starting in the main show. Text is parsed into parts and formatted back, and the parts are
 * turned into a presented frame and a place in the show. Further tests build a path by following
 * the show frame by frame, then move it by frames or to changes of effect. The cases sit in
 * tables, mostly traced from paths such as 5852, 841, 350.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/show_moment.h"

namespace {

using Parts = std::vector<std::uint32_t>;

// A time t in a part names the frame floor(t x 25175000 / 359200): 83.5 s is frame 5852.2.
TEST(MomentText, EachFormNamesTheFrameOnTheScreenThen) {
    // Each part is rounded down by itself: 12 s is frame 841.03 and 5 s is 350.4, giving 841 and
    // 350.
    const struct {
        const char* text;
        Parts parts;
    } cases[] = {
        {"0", {0}},
        {"0.014", {0}},  // frame 1 begins at 14.268 ms
        {"0.015", {1}},
        {"83.5", {5852}},
        {"1:23.5", {5852}},
        {"0:01", {70}},
        {"0:05:00", {21025}},
        {"5852f", {5852}},
        {"83.5+h12+5", {5852, 841, 350}},
        {"5852f+h841f+350f", {5852, 841, 350}},
        {"10+h0+0+h0", {700, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto moment = parse_moment(c.text, error);
        // The assertion ends the test on a failed parse, so the next line does not dereference an
        // empty optional.
        ASSERT_TRUE(moment) << c.text << ": " << error;
        EXPECT_EQ(moment->part_frames, c.parts) << c.text;
    }
}

TEST(MomentText, BadMomentsSayWhatIsWrong) {
    // The last case shows that the limit holds for the whole path: 20:00 and 10:00 reach it
    // together, and 0.015 goes past.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "not a moment"},
        {"abc", "not a moment"},
        {"1.", "not a moment"},
        {"1:75", "not a moment"},
        {"1e3", "not a moment"},
        {"83.5+", "not a moment"},
        {"5.1234567", "not a moment"},
        {"-3", "cannot be negative"},
        {"83+h-2", "cannot be negative"},
        {"h12", "needs the main show's moment at which F1 opened it"},
        {"83+5", "comes the hidden show's"},
        {"83+h5+h2", "follows a main-show part only"},
        {"30:00.015", "past 30:00, the farthest a moment reaches"},
        {"20:00+h10:00+0.015", "past 30:00"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case keeps an earlier message from satisfying the checks below.
        std::string error;
        EXPECT_FALSE(parse_moment(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(error.rfind("\"" + std::string(c.text) + "\"", 0), 0u) << error;
    }
    // The limit itself is still accepted.
    std::string error;
    EXPECT_TRUE(parse_moment("30:00", error)) << error;
}

// Seconds are written rounded up to the millisecond, so that every form reads back as the
// same frame, however far.
TEST(MomentText, FormattedMomentsReadBackAsTheSameFrames) {
    for (const std::uint32_t frame :
         {0u, 1u, 2u, 351u, 1023u, 4204u, 5852u, 70086u / 10, moment_last_frame}) {
        for (const MomentStyle style :
             {MomentStyle::clock, MomentStyle::seconds, MomentStyle::frames}) {
            const ShowMoment moment{{frame}};
            const std::string text = format_moment(moment, style);
            std::string error;
            const auto back = parse_moment(text, error);
            ASSERT_TRUE(back) << text << ": " << error;
            EXPECT_EQ(*back, moment) << text;
        }
    }
    // Frame 5852 begins at 83.49706 s. Written as 83.497 it would read back as 5851, so it becomes
    // 83.498; frame 841, at 11.9995 s, rounds up to a plain 12.
    EXPECT_EQ(format_moment(ShowMoment{{5852, 841, 350}}), "1:23.498+h12+4.994");
    EXPECT_EQ(format_moment(ShowMoment{{5852, 841, 350}}, MomentStyle::seconds),
              "83.498+h12+4.994");
    EXPECT_EQ(format_moment(ShowMoment{{5852, 841, 350}}, MomentStyle::frames), "5852f+h841f+350f");
    EXPECT_EQ(format_moment(ShowMoment{{0}}), "0");
    // Beyond the 30:00 that parsing accepts, so this one is only written, to show the hours field.
    EXPECT_EQ(format_moment(ShowMoment{{252311}}), "1:00:00.005");
}

// Every part but the last ends with its frame (the key came right after it): 83.5+h12+5 has
// main frames 0..5852, hidden frames 0..841, and main frames from 5853 on.
TEST(MomentFrames, APathCountsItsPartsFramesInOrder) {
    // A place holds the main frame, whether the hidden show is on, and the hidden frame. During a
    // visit the main frame is the one waiting to be shown: after parts 10, 5 and 20 the main show
    // has presented 0..10 and 11..31, so 32 waits.
    const struct {
        Parts parts;
        std::uint32_t presented;
        ShowPlace place;
    } cases[] = {
        {{0}, 0, {0, false, 0}},
        {{5852}, 5852, {5852, false, 0}},
        {{5852, 0}, 5853, {5853, true, 0}},
        {{5852, 841}, 6694, {5853, true, 841}},
        {{5852, 841, 0}, 6695, {5853, false, 0}},
        {{5852, 841, 350}, 7045, {6203, false, 0}},
        {{10, 5, 20, 7}, 10 + 1 + 5 + 1 + 20 + 1 + 7, {32, true, 7}},
    };
    for (const auto& c : cases) {
        const ShowMoment moment{c.parts};
        EXPECT_EQ(moment_presented_frame(moment), c.presented);
        EXPECT_EQ(moment_place(moment), c.place);
        EXPECT_EQ(moment_in_hidden_show(moment), c.place.in_hidden_show);
    }
}

// Followed frame by frame through F1 and Escape, the moment is the path a link would give.
TEST(MomentFrames, FollowingTheShowGivesItsPath) {
    ShowMoment moment;
    for (std::uint32_t m = 0; m <= 5; ++m) follow_moment(moment, {m, false, 0});
    // Main frame 6 stays put during the visit and is shown first after it, so main frame 8 is
    // frame 2 of the third part.
    for (std::uint32_t h = 0; h <= 3; ++h) follow_moment(moment, {6, true, h});
    for (std::uint32_t m = 6; m <= 8; ++m) follow_moment(moment, {m, false, 0});
    EXPECT_EQ(moment.part_frames, (Parts{5, 3, 2}));
}

TEST(MomentFrames, MovingBackCutsThePathAndForwardGoesOnWithoutKeys) {
    // The sum is 100 + 1 + 20 + 1 + 30, as each finished part adds one frame for its frame 0.
    const ShowMoment visit{{100, 20, 30}};  // presented frame 152
    // Going back 30 reaches presented frame 122, the third part's frame 0; one more drops that
    // part and lands on hidden frame 20. Going back too far stops at frame 0.
    const struct {
        std::int64_t frames;
        Parts parts;
    } cases[] = {
        {+10, {100, 20, 40}}, {-30, {100, 20, 0}}, {-31, {100, 20}},
        {-51, {100, 0}},      {-52, {100}},        {-1000, {0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(moment_moved(visit, c.frames).part_frames, c.parts) << c.frames;
    }
}

TEST(MomentFrames, ChangesOfEffectAreSlotsAndPartsFirstFrames) {
    // Slots are 1024 main frames long, counted across visits: after parts 1500 and 10, main frame
    // 1501 + 547 is 2048. Going back from a part's first frame leads to the start of the part or
    // slot before it.
    const struct {
        Parts from, next, previous;
    } cases[] = {
        {{0}, {1024}, {0}},
        {{1}, {1024}, {0}},
        {{1024}, {2048}, {0}},
        {{1500}, {2048}, {1024}},
        {{1500, 10}, {1500, 10, 0}, {1500, 0}},
        {{1500, 0}, {1500, 0, 0}, {1024}},
        // Back in the main show at main frame 1501: the next slot begins 547 frames on.
        {{1500, 10, 5}, {1500, 10, 547}, {1500, 10, 0}},
        {{1500, 10, 0}, {1500, 10, 547}, {1500, 0}},
        {{1023, 10, 1}, {1023, 10, 1024}, {1023, 10, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(moment_at_next_change(ShowMoment{c.from}).part_frames, c.next);
        EXPECT_EQ(moment_at_previous_change(ShowMoment{c.from}).part_frames, c.previous);
    }
}

}  // namespace
