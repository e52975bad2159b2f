// The capture tool's length in seconds and its video options, as the command line gives them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/capture/options.h"

namespace {

TEST(CaptureLength, SecondsHoldTheFramesThatBeginInThem) {
    // Frame k begins at k x 359200 / 25175000 s (k x 1796 / 125875).
    const std::vector<std::pair<const char*, std::optional<std::uint32_t>>> cases{
        {"1", 71},                  // 70.086 frames begin in a second: frames 0 to 70
        {"20", 1402},               // 1401.7
        {"2.5", 176},               // 175.2
        {".5", 36},                 // 35.04
        {"0.01", 1},                // frame 0 begins at once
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
        {"0000000000001", std::nullopt},  // more digits than are counted exactly
    };
    for (const auto& [text, frames] : cases) EXPECT_EQ(frames_in_seconds(text), frames) << text;
}

TEST(CaptureLength, SecondsAndFramesAreOneLength) {
    CaptureOptions seconds;
    std::string error;
    ASSERT_TRUE(parse_capture_arguments({"--seconds", "2.5", "--wav", "m.wav"}, seconds, error))
        << error;
    EXPECT_EQ(seconds.frame_total, 176u);
    // Keys and --from still count frames, within the frames the seconds hold.
    CaptureOptions keyed;
    EXPECT_TRUE(parse_capture_arguments({"--seconds", "1", "--keys", "70:F1"}, keyed, error));
    EXPECT_FALSE(parse_capture_arguments({"--seconds", "1", "--keys", "71:F1"}, keyed, error));
    for (const std::vector<std::string>& both :
         {std::vector<std::string>{"--frames", "9", "--seconds", "1", "--wav", "m.wav"},
          {"--seconds", "1", "--frames", "9", "--wav", "m.wav"}}) {
        CaptureOptions options;
        EXPECT_FALSE(parse_capture_arguments(both, options, error)) << both[0];
        EXPECT_EQ(error, "give the length as --frames or as --seconds, not both");
    }
    CaptureOptions bad;
    EXPECT_FALSE(parse_capture_arguments({"--seconds", "soon", "--wav", "m.wav"}, bad, error));
    EXPECT_NE(error.find("--seconds: \"soon\""), std::string::npos) << error;
}

TEST(CaptureSound, IsTheChipUnlessTheCardIsAskedForTheMusicRecorded) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
        SoundMode sound;
        const char* error;
    };
    const Case cases[] = {
        {{"--wav", "m.wav"}, true, SoundMode::chip, ""},
        {{"--wav", "m.wav", "--sound", "card"}, true, SoundMode::card, ""},
        {{"--sound=card", "--video", "v.mp4"}, true, SoundMode::card, ""},
        {{"--sound", "chip", "--wav", "m.wav"}, true, SoundMode::chip, ""},
        {{"--wav", "m.wav", "--sound", "speaker"},
         false,
         SoundMode::chip,
         "--sound: \"speaker\" is not chip or card"},
        {{"--sound", "card", "--png", "frames"},
         false,
         SoundMode::chip,
         "--sound chooses the music of --wav or --video: give one of them"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--frames", "9"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CaptureOptions options;
        std::string error;
        EXPECT_EQ(parse_capture_arguments(args, options, error), c.accepted) << args[3];
        if (c.accepted) {
            EXPECT_EQ(options.sound, c.sound) << args[3];
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(CaptureVideoLook, SizeAndQualityHaveDefaultsAndBounds) {
    CaptureOptions plain;
    std::string error;
    ASSERT_TRUE(parse_capture_arguments({"--frames", "9", "--video", "v.mp4"}, plain, error));
    EXPECT_EQ(plain.video_look.width, 1280);
    EXPECT_EQ(plain.video_look.height, 960);
    EXPECT_EQ(plain.video_look.crf, 20);
    EXPECT_EQ(plain.video_look.scaling, sdl::Scaling::sharp);
    for (const auto& [name, scaling] :
         {std::pair{"vga", sdl::Scaling::vga}, std::pair{"sharp", sdl::Scaling::sharp}}) {
        CaptureOptions options;
        ASSERT_TRUE(parse_capture_arguments(
            {"--frames", "9", "--video", "v.mp4", "--scaling", name}, options, error))
            << error;
        EXPECT_EQ(options.video_look.scaling, scaling);
    }
    CaptureOptions blurry;
    EXPECT_FALSE(parse_capture_arguments({"--frames", "9", "--scaling", "nearest"}, blurry, error));
    EXPECT_EQ(error, "--scaling: \"nearest\" is not sharp or vga");

    struct Case {
        const char* size;
        const char* quality;
        bool accepted;
        int width = 0, height = 0, crf = 0;
    };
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
        if (!accepted || !c.accepted) continue;
        EXPECT_EQ(options.video_look.width, c.width) << c.size;
        EXPECT_EQ(options.video_look.height, c.height) << c.size;
        EXPECT_EQ(options.video_look.crf, c.crf) << c.quality;
    }
}

}  // namespace
