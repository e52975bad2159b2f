// The frame loops' sequencing, checked call by call on the headless PC with recording
// stand-ins for the drawing routines: counters, the schedule, keys and the hidden show.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/headless/headless.h"
#include "show/show.h"
#include "tests/schedule_reference.h"
#include "tests/sequence/recorded_effects.h"

namespace {

using Frames = std::map<std::uint32_t, std::vector<DrawCall>>;

struct ScriptedKey {
    std::uint32_t after_frame;
    KeyStroke stroke;
};

constexpr KeyStroke f1 = key_stroke::extended(scan_code::f1);

// Runs the main show until `frames` frames are presented (or the script's Escape ends it) and
// returns the drawing calls grouped by the frame they were drawn for.
Frames run_frames(std::uint32_t frames, const std::vector<ScriptedKey>& keys = {}) {
    headless::reset();
    for (const ScriptedKey& k : keys) headless::script_key(k.after_frame, k.stroke);
    headless::end_after_frames(frames);
    draw_calls.clear();
    EXPECT_TRUE(run_show());
    Frames by_frame;
    for (const DrawCall& call : draw_calls) {
        if (call.routine != Routine::build_plasma_table) by_frame[call.frame].push_back(call);
    }
    return by_frame;
}

std::vector<DrawCall> main_frame(std::uint32_t frame, std::int16_t phase, std::uint32_t scroll_pos,
                                 int slot) {
    std::vector<DrawCall> calls = {DrawCall{Routine::scroller, scroll_pos, 0, frame}};
    for (const ScheduledCall& call : schedule_reference[static_cast<std::size_t>(slot)]) {
        const Routine routine = call.routine == ScheduledRoutine::tunnel   ? Routine::tunnel
                                : call.routine == ScheduledRoutine::plasma ? Routine::plasma
                                                                           : Routine::chain_a;
        calls.push_back(DrawCall{routine, phase, call.colour_base, frame});
    }
    return calls;
}

std::vector<DrawCall> hidden_frame(std::uint32_t frame, std::int16_t phase) {
    return {DrawCall{Routine::plasma, phase, 0, frame}, DrawCall{Routine::tunnel, phase, 0, frame},
            DrawCall{Routine::chain_a, phase, 64, frame},
            DrawCall{Routine::chain_b, phase, 128, frame}};
}

}  // namespace

TEST(MainShow, SetsUpOnceThenDrawsTheFirstFrameWithAllCountersAtZero) {
    const Frames frames = run_frames(1);
    ASSERT_EQ(draw_calls.front().routine, Routine::build_plasma_table);
    EXPECT_TRUE(table_built_with_buffer);
    EXPECT_TRUE(table_built_before_palette);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames.at(0), main_frame(0, 0, 0, 0));
    EXPECT_FALSE(headless::allocated());
}

TEST(MainShow, CountersScheduleAndPhaseFollowTheFrameCount) {
    constexpr std::uint32_t total = 65540;
    const Frames frames = run_frames(total);
    ASSERT_EQ(frames.size(), total);
    for (std::uint32_t k = 0; k < total; ++k) {
        const auto phase = static_cast<std::int16_t>(k);
        const std::uint32_t scroll_pos = 2 * (k % 10241);
        const int slot = static_cast<int>((k / 1024) % 8);
        ASSERT_EQ(frames.at(k), main_frame(k, phase, scroll_pos, slot)) << "frame " << k;
    }
    // The turning points, spelled out.
    EXPECT_EQ(frames.at(1023).size(), 2u);  // slot 0: scroller + tunnel
    EXPECT_EQ(frames.at(1024).size(), 3u);  // slot 1: + chain A
    EXPECT_EQ(frames.at(8191).back().colour_base, 64);
    EXPECT_EQ(frames.at(8192), main_frame(8192, 8192, 2 * (8192 % 10241), 0));
    EXPECT_EQ(frames.at(10238).front().argument, 20476);
    EXPECT_EQ(frames.at(10240).front().argument, 20480);
    EXPECT_EQ(frames.at(10241).front().argument, 0);
    EXPECT_EQ(frames.at(32767).back().argument, 32767);
    EXPECT_EQ(frames.at(32768).back().argument, -32768);
    EXPECT_EQ(frames.at(65536).back().argument, 0);
}

TEST(MainShow, EscapeWaitingAtTheStartEndsAfterExactlyOneFrame) {
    const Frames frames = run_frames(100, {{0, key_stroke::escape}});
    EXPECT_EQ(headless::frames_presented(), 1u);
    EXPECT_EQ(frames.size(), 1u);
}

TEST(MainShow, ExtendedKeyWithScanCode27AndOtherKeysNeverEndTheShow) {
    run_frames(6, {{0, key_stroke::extended(27)}, {1, {'a', 0x1E}}, {2, {13, 0x1C}}});
    EXPECT_EQ(headless::frames_presented(), 6u);
}

TEST(HiddenShow, OpensOnTheFrameItsKeyIsReadAndStartsAtPhaseZero) {
    // The hidden-show key after frame 3, Escape typed right after it.
    const Frames frames = run_frames(9, {{3, f1}, {3, key_stroke::escape}});
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(frames.at(3), main_frame(3, 3, 6, 0));
    EXPECT_EQ(frames.at(4), hidden_frame(4, 0));  // no scroller, its own phase
    // The main show goes on where it stopped, and does not open the hidden show again although
    // its last key is still the hidden-show key.
    for (std::uint32_t k = 5; k < 9; ++k)
        EXPECT_EQ(frames.at(k), main_frame(k, static_cast<std::int16_t>(k - 1), 2 * (k - 1), 0));
}

TEST(HiddenShow, NeedsItsOwnEscapeAndEachVisitStartsAfresh) {
    const Frames frames = run_frames(40, {{2, f1},
                                          {3, f1},  // inside the hidden show: no effect
                                          {5, key_stroke::escape},
                                          {7, f1},
                                          {8, key_stroke::escape},
                                          {8, key_stroke::escape}});  // ends both shows
    ASSERT_EQ(headless::frames_presented(), 10u);
    EXPECT_EQ(frames.at(2), main_frame(2, 2, 4, 0));
    EXPECT_EQ(frames.at(3), hidden_frame(3, 0));
    EXPECT_EQ(frames.at(4), hidden_frame(4, 1));
    EXPECT_EQ(frames.at(5), hidden_frame(5, 2));
    EXPECT_EQ(frames.at(6), main_frame(6, 3, 6, 0));
    EXPECT_EQ(frames.at(7), main_frame(7, 4, 8, 0));
    EXPECT_EQ(frames.at(8), hidden_frame(8, 0));  // second visit: phase 0 again
    EXPECT_EQ(frames.at(9), main_frame(9, 5, 10, 0));
}

TEST(HiddenShow, CountersOfTheMainShowAreUntouchedByALongVisit) {
    const Frames frames = run_frames(2000, {{1500, f1}, {1900, key_stroke::escape}});
    EXPECT_EQ(frames.at(1500), main_frame(1500, 1500, 3000, 1));
    EXPECT_EQ(frames.at(1501), hidden_frame(1501, 0));
    EXPECT_EQ(frames.at(1900), hidden_frame(1900, 399));
    EXPECT_EQ(frames.at(1901), main_frame(1901, 1501, 3002, 1));
}
