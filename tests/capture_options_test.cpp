// The capture tool's length in seconds and its video options, as the command line gives them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/capture/options.h"

namespace {

// Calls the length conversion and the command-line parser directly, without running the tool. The
// parser returns whether it accepts the arguments, fills the options it is given and explains a
// refusal in a string. Many of those strings are compared word for word, so rewording a message
// means changing it here as well. Options are mostly made anew for each parse, so that values from
// one command line cannot pass for those of the next.
TEST(CaptureLength, SecondsHoldTheFramesThatBeginInThem) {
    // Frame k begins at k x 359200 / 25175000 s (k x 1796 / 125875).
    const std::vector<std::pair<const char*, std::optional<std::uint32_t>>> cases{
        {"1", 71},                 // 70.086 frames begin in a second: frames 0 to 70
        {"20", 1402},              // 1401.7
        {"2.5", 176},              // 175.2
        {".5", 36},                // 35.04
        {"0.015", 2},              // the shortest: frames 0 and 1 (at 0.01427 s)
        {"0.0149", std::nullopt},  // shorter than the shortest
        {"0.0001", std::nullopt},
        {"20.000000000000", 1402},  // zeros that change nothing
        {"0020", 1402},
        {"14.368", 1007},           // frame 1007 begins exactly at 14.368 s: not in them
        {"14.36801", 1008},         // just after it
        {"14268", 999'992},         // the longest whole number of seconds
        {"14268.1", 999'999},       // the longest, to a tenth
        {"14268.2", std::nullopt},  // more than a million frames
        {"0", std::nullopt},
        {"0.000", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1.", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1e3", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,5", std::nullopt},
        {"1.000000000001", std::nullopt},  // more digits than are counted exactly
    };
    // The count is the length times 125875 / 1796, rounded up, as frame 0 begins at 0. For 14.368
    // s that is exactly 1007, so rounding in the arithmetic must not tip it to 1008. 0.0149 s
    // would also hold two frames (1.04 rounded up); it is refused for being under the 0.015 s
    // minimum, not for its frame count.
    for (const auto& [text, frames] : cases) EXPECT_EQ(frames_in_seconds(text), frames) << text;
}

TEST(CaptureLength, SecondsAndFramesAreOneLength) {
    CaptureOptions seconds;
    std::string error;
    ASSERT_TRUE(parse_capture_arguments({"--seconds", "2.5", "--wav", "m.wav"}, seconds, error))
        << error;
    // 2.5 s is 175.2 frames, rounded up to 176.
    EXPECT_EQ(seconds.frame_total, 176u);
    // Keys and --from still count frames, within the frames the seconds hold.
    CaptureOptions keyed;
    // One second holds frames 0 to 70, so 70 is the last frame a key can follow and 71 is refused.
    // The frame total must be worked out from the seconds before the keys are checked against it.
    EXPECT_TRUE(parse_capture_arguments({"--seconds", "1", "--keys", "70:F1", "--wav", "m.wav"},
                                        keyed, error));
    EXPECT_FALSE(parse_capture_arguments({"--seconds", "1", "--keys", "71:F1", "--wav", "m.wav"},
                                         keyed, error));
    // Both orders are tried, as the refusal must not depend on which option is read first.
    for (const std::vector<std::string>& both :
         {std::vector<std::string>{"--frames", "9", "--seconds", "1", "--wav", "m.wav"},
          {"--seconds", "1", "--frames", "9", "--wav", "m.wav"}}) {
        CaptureOptions options;
        EXPECT_FALSE(parse_capture_arguments(both, options, error)) << both[0];
        EXPECT_EQ(error, "give the length as --frames or as --seconds, not both");
    }
    // Text that is no number and a number that is too short get the same message, which quotes
    // what was given.
    for (const char* bad : {"soon", "0.0001"}) {
        CaptureOptions options;
        EXPECT_FALSE(parse_capture_arguments({"--seconds", bad, "--wav", "m.wav"}, options, error));
        EXPECT_EQ(error, "--seconds: \"" + std::string(bad) +
                             "\" is not a length of 0.015 to 14268 seconds (a decimal number)");
    }
}

// An option that would change nothing is refused, saying what it lacks.
TEST(CaptureOptions, OptionsThatWouldDoNothingAreRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // empty: accepted
    };
    // Begins with a space because the name of the length option, --frames or --seconds, is put in
    // front of it.
    const std::string to_record =
        " sets how much to record, and there is nothing to record it into: give --png DIR, "
        "--wav FILE, --video FILE or --flashes FILE";
    const std::string lines = "--scaling vga: a ";
    const std::string smallest = " rows); the smallest that shows them is --video-size 1334x1000";
    // An option counts as given even when it repeats a default: --scaling sharp is the default
    // look, yet it is refused without --video. Exporting assets records nothing, so --frames
    // beside it is refused too. The picture is 4:3 inside the video: 1332 columns allow 999 rows
    // and 1334 allow 1000, while 1333 would be odd. At 2000x998 the height is what limits it.
    const Case cases[] = {
        {{"--frames", "3"}, "--frames" + to_record},
        {{"--seconds", "2"}, "--seconds" + to_record},
        {{"--frames", "3", "--keys", "1:F1"}, "--frames" + to_record},
        {{"--frames", "3", "--export-assets", "a"}, "--frames" + to_record},
        {{"--frames", "3", "--wav", "m.wav", "--video-size", "640x400"},
         "--video-size sets the video's look, and there is no --video"},
        {{"--frames", "3", "--png", "p", "--video-quality", "best", "--video-size", "640x400"},
         "--video-quality sets the video's look, and there is no --video"},
        {{"--frames", "3", "--wav", "m.wav", "--scaling", "vga"},
         "--scaling sets the video's look, and there is no --video"},
        {{"--frames", "3", "--wav", "m.wav", "--scaling", "sharp"},
         "--scaling sets the video's look, and there is no --video"},
        {{"--frames", "3", "--wav", "m.wav", "--from", "0"},
         "--from chooses the PNG frames, and there is no --png"},
        {{"--frames", "3", "--wav", "m.wav", "--every", "2"},
         "--every chooses the PNG frames, and there is no --png"},
        // vga scaling's lines need 1000 rows of picture.
        {{"--frames", "3", "--video", "v.mp4", "--scaling", "vga"},
         lines + "1280x960 video would show no scan lines (its picture has 960" + smallest},
        {{"--frames", "3", "--video", "v.mp4", "--scaling", "vga", "--video-size", "2000x998"},
         lines + "2000x998 video would show no scan lines (its picture has 998" + smallest},
        {{"--frames", "3", "--video", "v.mp4", "--scaling", "vga", "--video-size", "1332x1000"},
         lines + "1332x1000 video would show no scan lines (its picture has 999" + smallest},
        {{"--frames", "3", "--video", "v.mp4", "--scaling", "vga", "--video-size", "1334x1000"},
         ""},
        {{"--frames", "3", "--video", "v.mp4", "--scaling", "vga", "--video-size", "1920x1080"},
         ""},
        {{"--frames", "3", "--video", "v.mp4", "--video-size", "640x400"}, ""},
        {{"--export-assets", "a"}, ""},
        {{"--frames", "3", "--png", "p", "--from", "1", "--every", "2"}, ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        CaptureOptions options;
        std::string error;
        // The parser must accept exactly the cases whose expected message is empty.
        EXPECT_EQ(parse_capture_arguments(c.args, options, error), c.error.empty()) << shown;
        // Checked for accepted cases too: a successful parse leaves the fresh string empty.
        EXPECT_EQ(error, c.error) << shown;
    }
}

TEST(CaptureVideoLook, SizeAndQualityHaveDefaultsAndBounds) {
    CaptureOptions plain;
    std::string error;
    ASSERT_TRUE(parse_capture_arguments({"--frames", "9", "--video", "v.mp4"}, plain, error));
    // These defaults are also what the vga refusal reports for a video given no size: 1280x960,
    // with a picture of 960 rows.
    EXPECT_EQ(plain.video_look.width, 1280);
    EXPECT_EQ(plain.video_look.height, 960);
    // The same value as --video-quality good gives in the table below. A lower number means a
    // better picture and a larger file.
    EXPECT_EQ(plain.video_look.crf, 20);
    EXPECT_EQ(plain.video_look.scaling, sdl::Scaling::sharp);
    for (const auto& [name, scaling] :
         {std::pair{"vga", sdl::Scaling::vga}, std::pair{"sharp", sdl::Scaling::sharp}}) {
        CaptureOptions options;
        // The size is given because vga scaling is refused at the default 960 rows; 1600x1200 has
        // enough for both scalings.
        ASSERT_TRUE(parse_capture_arguments(
            {"--frames", "9", "--video", "v.mp4", "--video-size", "1600x1200", "--scaling", name},
            options, error))
            << error;
        EXPECT_EQ(options.video_look.scaling, scaling);
    }
    CaptureOptions blurry;
    // There is no --video here either, but the unknown value is what gets reported, so the value
    // is checked before the option's use.
    EXPECT_FALSE(parse_capture_arguments({"--frames", "9", "--scaling", "nearest"}, blurry, error));
    EXPECT_EQ(error, "--scaling: \"nearest\" is not sharp or vga");

    struct Case {
        const char* size;
        const char* quality;
        bool accepted;
        // Left at 0 in the refused rows, where they are not compared.
        int width = 0, height = 0, crf = 0;
    };
    // Each refused row has one fault, the other argument being valid. 318 and 3842 are even, so
    // only the bounds of 320 and 3840 can refuse them; 1281 and 961 are within the bounds, so only
    // their being odd can. The x must be lower case and appear once, with a number on both sides.
    const Case cases[] = {
        {"1600x1200", "best", true, 1600, 1200, 14},
        {"320x200", "small", true, 320, 200, 26},
        {"3840x2880", "good", true, 3840, 2880, 20},
        {"1920x1080", "good", true, 1920, 1080, 20},  // 4:3 inside, black bars beside
        {"318x240", "good", false, 0, 0, 0},          // narrower than the frame
        {"3842x2880", "good", false, 0, 0, 0},
        {"1281x960", "good", false, 0, 0, 0},  // H.264's colour planes need even sizes
        {"1280x961", "good", false, 0, 0, 0},
        {"1280", "good", false, 0, 0, 0},
        {"x960", "good", false, 0, 0, 0},
        {"1280x960x2", "good", false, 0, 0, 0},
        {"1280X960", "good", false, 0, 0, 0},
        {"1280x960", "great", false, 0, 0, 0},
        {"1280x960", "", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CaptureOptions options;
        const bool accepted =
            parse_capture_arguments({"--frames", "9", "--video", "v.mp4", "--video-size", c.size,
                                     "--video-quality", c.quality},
                                    options, error);
        EXPECT_EQ(accepted, c.accepted) << c.size << " " << c.quality << ": " << error;
        // After a refusal the options hold nothing worth comparing, and a row that was wrongly
        // accepted has already failed above.
        if (!accepted || !c.accepted) continue;
        EXPECT_EQ(options.video_look.width, c.width) << c.size;
        EXPECT_EQ(options.video_look.height, c.height) << c.size;
        EXPECT_EQ(options.video_look.crf, c.crf) << c.quality;
    }
}

}  // namespace
