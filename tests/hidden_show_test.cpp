#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/digests.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "show/show.h"
#include "video/frame.h"

namespace {

const KeyStroke hidden_key = key_stroke::extended(static_cast<std::uint8_t>(hidden_show_key - 256));

struct Shown {
    std::vector<std::uint8_t> pixels;
    DacPalette palette;
    bool operator==(const Shown&) const = default;
};

struct ShowRun {
    std::map<std::uint32_t, Shown> frames;  // the presented frames that were asked for, by index
    std::uint32_t presented = 0;
};

// Runs the whole program on the headless PC with the keys given (each waiting once the frame
// of the given index has been presented) and keeps the frames of the indices asked for.
ShowRun run_intro(const std::vector<std::pair<std::uint32_t, KeyStroke>>& keys,
                  std::set<std::uint32_t> wanted) {
    headless::reset({});
    for (const auto& [after_frame, stroke] : keys) headless::script_key(after_frame, stroke);
    headless::end_after_frames(5000);  // a safety net: a show that ignores Escape still ends
    ShowRun run;
    headless::on_present([&](const headless::PresentedFrame& f) {
        if (wanted.count(f.index)) {
            run.frames[f.index] = Shown{{f.pixels, f.pixels + frame_bytes}, *f.palette};
        }
    });
    EXPECT_EQ(intro_main(), 0);
    headless::on_present(nullptr);
    run.presented = headless::frames_presented();
    return run;
}

// The digest of a frame's 64000 pixels alone, the palette left out.
std::uint64_t digest(const std::vector<std::uint8_t>& pixels) {
    std::uint64_t hash = digest_start;
    for (const std::uint8_t p : pixels) hash = digest_byte(hash, p);
    return hash;
}

// The first three frames of every visit to the hidden show (the plasma panel, the tunnel,
// chain A in orange and chain B in green over it, no scroller), as recorded from the show and
// looked at; the sequence tests check the calls that draw them.
constexpr std::uint64_t hidden_frame_digests[] = {0x25A8CD6872F7E037, 0x29FED3625D9C969C,
                                                  0xA25B43D5E519FCB7};

TEST(HiddenShow, StartsAtPhaseZeroAndLeavesTheMainShowWhereItWas) {
    // The main show alone, to its frame 1026, across the change from slot 0 to slot 1.
    const ShowRun main_only =
        run_intro({{1026, key_stroke::escape}}, {0, 1, 2, 1021, 1022, 1023, 1024, 1025, 1026});
    // The same, with the hidden show opened after main frame 1021 and left after three frames.
    const ShowRun visited =
        run_intro({{1021, hidden_key}, {1024, key_stroke::escape}, {1029, key_stroke::escape}},
                  {1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029});
    ASSERT_EQ(main_only.presented, 1027u);
    ASSERT_EQ(visited.presented, 1030u);

    EXPECT_EQ(visited.frames.at(1021), main_only.frames.at(1021));
    for (std::int16_t h = 0; h < 3; ++h) {
        const Shown& hidden = visited.frames.at(1022u + static_cast<std::uint32_t>(h));
        EXPECT_EQ(digest(hidden.pixels), hidden_frame_digests[h]) << "hidden frame " << h;
        // The band as the main show's frame of the same phase has it.
        EXPECT_EQ(hidden.palette, main_only.frames.at(static_cast<std::uint32_t>(h)).palette)
            << "hidden frame " << h;
    }
    // After the return, every counter goes on from where it stood: frames 1022..1026 again.
    for (std::uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(visited.frames.at(1025 + k), main_only.frames.at(1022 + k))
            << "main frame " << 1022 + k;
    }
}

TEST(HiddenShow, EscapeEndsOnlyTheHiddenShow) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint32_t, KeyStroke>> keys;
        std::uint32_t presented;
        std::uint32_t hidden_frames;  // presented from frame 1 on
    };
    const Case cases[] = {
        // Escape already waiting on entry: one hidden frame, then the main show's next frame,
        // which reads the second Escape.
        {"two quick Escapes",
         {{0, hidden_key}, {0, key_stroke::escape}, {0, key_stroke::escape}},
         3,
         1},
        {"one Escape, the main show goes on",
         {{0, hidden_key}, {0, key_stroke::escape}, {9, key_stroke::escape}},
         10,
         1},
        // The hidden-show key inside the hidden show is read and dropped.
        {"hidden-show key again",
         {{0, hidden_key}, {1, hidden_key}, {3, key_stroke::escape}, {4, key_stroke::escape}},
         5,
         3},
    };
    for (const Case& c : cases) {
        const ShowRun run = run_intro(c.keys, {1, 2, 3, 4});
        EXPECT_EQ(run.presented, c.presented) << c.what;
        for (std::uint32_t h = 0; h < c.hidden_frames; ++h) {
            EXPECT_EQ(digest(run.frames.at(1 + h).pixels), hidden_frame_digests[h])
                << c.what << ", hidden frame " << h;
        }
        // The frame after the visit is the main show's again.
        const auto after = run.frames.find(1 + c.hidden_frames);
        if (after != run.frames.end()) {
            EXPECT_NE(digest(after->second.pixels), hidden_frame_digests[0]) << c.what;
        }
    }
}

TEST(HiddenShow, EveryVisitStartsAfresh) {
    // Visits opened at main phases 1 and 2 (frame indices 2 and 4 are their first frames).
    const ShowRun run = run_intro({{1, hidden_key},
                                   {2, key_stroke::escape},
                                   {3, hidden_key},
                                   {4, key_stroke::escape},
                                   {5, key_stroke::escape}},
                                  {2, 4});
    ASSERT_EQ(run.presented, 6u);
    EXPECT_EQ(run.frames.at(2), run.frames.at(4));
    EXPECT_EQ(digest(run.frames.at(2).pixels), hidden_frame_digests[0]);
}

}  // namespace
