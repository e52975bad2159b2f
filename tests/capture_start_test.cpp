// tornpaper-capture --start: every output begins at the moment, the frames keep the show's own
// numbers, and the music is the same span of a full run's, sample for sample.
#include <algorithm>
#include <string>
#include <vector>

#include "capture_run.h"

namespace {

// A bad moment, or keys and frames outside what a start records: exit 2, the reason, nothing
// written.
TEST(CaptureStart, BadMomentsExitTwoBeforeAnythingIsWritten) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--start", "1:2x", "--frames", "10", "--png", "out"}, "not a moment"},
        {{"--start", "-5", "--frames", "10", "--png", "out"}, "cannot be negative"},
        {{"--start", "h12", "--frames", "10", "--png", "out"}, "needs the main show's moment"},
        {{"--start", "31:00", "--frames", "10", "--png", "out"}, "past 30:00"},
        {{"--start", "10", "--frames", "10", "--png", "out"}, ""},  // (no fault: the control)
        {{"--start", "10", "--frames", "10", "--png", "out", "--keys", "600:F1"},
         "comes before --start's frame 700"},
        {{"--start", "10", "--frames", "10", "--png", "out", "--keys", "710:F1"},
         "out of range 700 to 709"},
        {{"--start", "10", "--frames", "10", "--png", "out", "--from", "5"},
         "out of range 700 to 709"},
        {{"--start", "30:00", "--frames", "999999", "--wav", "m.wav"}, "would pass frame 999999"},
        {{"--start", "10"}, "--frames N or --seconds S is needed"},
    };
    const fs::path dir = make_scratch_directory();
    for (const auto& c : cases) {
        const bool control = std::string(c.says).empty();
        const fs::path run_dir = dir / (control ? "control" : "faults");
        fs::create_directories(run_dir);
        const auto before = directory_contents(run_dir);
        const ToolRun run = run_tool(run_dir, c.args);
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        if (control) {
            EXPECT_EQ(run.exit_status, 0) << shown << run.error_text;
            continue;
        }
        EXPECT_EQ(run.exit_status, 2) << shown;
        EXPECT_NE(run.error_text.find(c.says), std::string::npos) << shown << run.error_text;
        EXPECT_TRUE(directory_contents(run_dir) == before) << shown;
    }
    fs::remove_all(dir);
}

// From inside a visit to the hidden show, through its Escape and on: the PNGs are the full
// run's files of the same names and the WAV is the full run's from the start's frame on, in the
// chip's sound and in the card's (whose filters a start must set as the full run left them).
TEST(CaptureStart, OutputsAreTheSameSpanOfAFullRun) {
    // Frame k's music begins round(k x 359200 x 49716 / 25175000) samples after frame 0's; each
    // file begins with its first frame's.
    const auto sample_of = [](std::uint64_t k) {
        return (2 * k * 359200 * 49716 + 25175000) / (2 * 25175000);
    };
    for (const std::string sound : {"chip", "card"}) {
        const fs::path dir = make_scratch_directory();
        const ToolRun full =
            run_tool(dir, {"--sound", sound, "--frames", "1300", "--keys", "1000:F1,1100:Escape",
                           "--png", "full", "--wav", "full.wav"});
        ASSERT_EQ(full.exit_status, 0) << sound << ": " << full.error_text;
        // Hidden frame 50 of the visit F1 opened after frame 1000 is frame 1051 of the show.
        const ToolRun part =
            run_tool(dir, {"--sound", sound, "--start", "1000f+h50f", "--frames", "200", "--keys",
                           "1100:Escape", "--png", "part", "--wav", "part.wav"});
        ASSERT_EQ(part.exit_status, 0) << sound << ": " << part.error_text;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "part")) {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        ASSERT_EQ(names.size(), 200u) << sound;
        EXPECT_EQ(names.front(), frame_file(1051)) << sound;
        EXPECT_EQ(names.back(), frame_file(1250)) << sound;
        for (const std::string& name : names) {
            EXPECT_EQ(read_file(dir / "part" / name), read_file(dir / "full" / name))
                << sound << ": " << name;
        }
        const std::string full_wav = read_file(dir / "full.wav");
        const std::string part_wav = read_file(dir / "part.wav");
        const std::size_t from = 44 + 2 * sample_of(1051);
        const std::size_t to = 44 + 2 * sample_of(1251);
        ASSERT_EQ(part_wav.size(), 44 + (to - from)) << sound;
        EXPECT_TRUE(part_wav.compare(44, std::string::npos, full_wav, from, to - from) == 0)
            << sound << ": the music";
        fs::remove_all(dir);
    }
}

}  // namespace
