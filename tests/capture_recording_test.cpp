// tornpaper-capture's recording: the frames of both shows with the palettes they were shown
// with, the music from the moment the first frame is presented, the frames chosen, the assets.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "assets/assets.h"
#include "capture_run.h"
#include "platform/card_sound.h"
#include "platform/headless/headless.h"
#include "platform/hsc_music.h"
#include "platform/pc.h"
#include "platform/show_timing.h"
#include "ring_colours.h"
#include "tools/capture/wav_file.h"
#include "video/palette.h"

namespace {

// The band phase t (mod 64) of a palette: entry 192 + q shows C((q - t) mod 64). -1 when the
// band is no rotation of the ring.
int band_phase_of(const std::vector<png_color>& palette) {
    // Shifts are tried from 0 up and the first full match is returned. Adding band_size keeps the
    // ring index from going negative: with t = 3, entry q = 0 must show ring colour 61. The
    // palette has to reach entry band_first_entry + band_size - 1, since the index is not checked
    // here.
    for (int t = 0; t < band_size; ++t) {
        bool matches = true;
        for (int q = 0; q < band_size && matches; ++q) {
            const DacEntry c = ring_colour((q - t + band_size) % band_size);
            const png_color& p = palette[band_first_entry + q];
            matches = p.red == widen_dac_value(c[0]) && p.green == widen_dac_value(c[1]) &&
                      p.blue == widen_dac_value(c[2]);
        }
        if (matches) return t;
    }
    return -1;
}

// The fields of the 44-byte PCM WAV header the tool writes, read back from the file.
struct WavFormat {
    int channels = 0;
    int sample_rate_hz = 0;
    int bits_per_sample = 0;
    std::uint64_t sample_frames = 0;
};

// Reads size bytes starting at the offset at, which must lie inside the string.
std::uint32_t little_endian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t v = 0;
    // Goes from the last byte to the first, so the first ends up in the low bits: the bytes 34 C2
    // (hex) give C2, then C234, which is 49716. The cast to an unsigned byte keeps values from 80
    // hex up from being sign-extended over the rest.
    for (int i = size; i-- > 0;) v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

// On failure error is set and format is left as it was passed in.
bool read_wav_format(const fs::path& path, WavFormat& format, std::string& error) {
    const std::string bytes = read_file(path);
    // The size test comes first because the later reads rely on it: compare throws when its offset
    // lies past the end. Finding "data" at byte 36 means the format chunk has its plain 16-byte
    // length, and format tag 1 at byte 20 is PCM.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 ||
        bytes.compare(8, 8, "WAVEfmt ") != 0 || bytes.compare(36, 4, "data") != 0 ||
        little_endian(bytes, 20, 2) != 1) {
        error = path.string() + ": not a 44-byte PCM WAV header";
        return false;
    }
    format.channels = static_cast<int>(little_endian(bytes, 22, 2));
    format.sample_rate_hz = static_cast<int>(little_endian(bytes, 24, 4));
    format.bits_per_sample = static_cast<int>(little_endian(bytes, 34, 2));
    // The block size is the bytes of one sample frame over all channels, so the data length
    // divided by it counts sample frames, not single values. A zero block gives 0 frames instead
    // of a division by zero.
    const std::uint32_t block = little_endian(bytes, 32, 2);
    format.sample_frames = block != 0 ? little_endian(bytes, 40, 4) / block : 0;
    return true;
}

// Skips the header without checking it, so the file must hold at least its 44 bytes: the
// subtraction is unsigned. The bytes are copied as they stand, which gives the right values on a
// little-endian machine.
std::vector<std::int16_t> wav_samples(const fs::path& path) {
    const std::string bytes = read_file(path);
    std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

// 40 frames, with F1 after frame 10 and Escape after frame 30: frames 11 to 30 are the hidden
// show, frame 31 on the main show again.
const std::vector<std::string> hidden_show_run{"--frames", "40",     "--keys", "10:F1,30:Escape",
                                               "--png",    "frames", "--wav",  "music.wav"};
// Must stay equal to the --frames value in hidden_show_run; the tests use it as the bound of their
// loops over the frames written.
constexpr int hidden_show_run_frames = 40;

// Runs the tool once for the whole suite and lets the tests read the same output directory. They
// must not change it, as the directory comparison counts its entries.
class CaptureRecording : public testing::Test {
  protected:
    // The exit status is not checked here, so each test of the suite asserts it before it opens a
    // file.
    static void SetUpTestSuite() {
        first_dir = new fs::path(make_scratch_directory());
        first_run = run_tool(*first_dir, hidden_show_run);
    }
    static void TearDownTestSuite() {
        // The directory goes first, because the path naming it is freed on the next line.
        fs::remove_all(*first_dir);
        delete first_dir;
    }
    static fs::path* first_dir;
    static ToolRun first_run;
};
fs::path* CaptureRecording::first_dir = nullptr;
ToolRun CaptureRecording::first_run;

TEST_F(CaptureRecording, SameArgumentsGiveByteIdenticalFiles) {
    ASSERT_EQ(first_run.exit_status, 0) << first_run.error_text;
    const fs::path second_dir = make_scratch_directory();
    ASSERT_EQ(run_tool(second_dir, hidden_show_run).exit_status, 0);
    const auto first = directory_contents(*first_dir);
    EXPECT_EQ(first.size(), hidden_show_run_frames + 2u);  // the frames, their folder, the WAV
    // Compared inside EXPECT_TRUE, so a mismatch does not print the binary contents of both
    // directories.
    EXPECT_TRUE(first == directory_contents(second_dir));
    fs::remove_all(second_dir);
}

TEST_F(CaptureRecording, FramesFollowBothShowsInTheOrderPresented) {
    ASSERT_EQ(first_run.exit_status, 0) << first_run.error_text;
    // One phase per frame, 11 + 20 + 9 = 40 entries. The band moves on by one each frame, and the
    // main show's phase stands still while the hidden show runs: frame 10 has phase 10, frame 11
    // phase 0, frame 30 phase 19 and frame 31 phase 11.
    std::vector<int> expected_phases;
    for (int t = 0; t <= 10; ++t) expected_phases.push_back(t);   // main show, F1 read after 10
    for (int t = 0; t <= 19; ++t) expected_phases.push_back(t);   // hidden show, frames 11-30
    for (int t = 11; t <= 19; ++t) expected_phases.push_back(t);  // main show goes on at 11
    for (int k = 0; k < hidden_show_run_frames; ++k) {
        const DecodedPng image = decode_png(*first_dir / "frames" / frame_file(k));
        // Has to stop the test before band_phase_of, which indexes the palette unchecked. A band
        // that is no rotation gives -1, which matches none of the expected phases.
        ASSERT_EQ(image.palette.size(), 256u);
        EXPECT_EQ(band_phase_of(image.palette), expected_phases[k]) << "frame " << k;
    }
}

TEST_F(CaptureRecording, EachPngIsThePresentedFrameWithTheDacWidened) {
    ASSERT_EQ(first_run.exit_status, 0) << first_run.error_text;
    // The same show run through the intro's own main, every presented frame kept.
    headless::reset({.record_frames = true});
    // These two keys and the frame limit repeat hidden_show_run by hand; if one side changes, the
    // other must follow or the frames no longer correspond.
    headless::script_key(10, key_stroke::extended(scan_code::f1));
    headless::script_key(30, key_stroke::escape);
    headless::end_after_frames(hidden_show_run_frames);
    // Keeps what intro_main prints out of the test's output. The capture has to be ended after the
    // run, which GetCapturedStdout does.
    testing::internal::CaptureStdout();
    intro_main();
    testing::internal::GetCapturedStdout();
    const auto& recorded = headless::recorded_frames();
    // The run may record more frames than the tool wrote; fewer would put recorded[k] out of range
    // below.
    ASSERT_GE(recorded.size(), static_cast<std::size_t>(hidden_show_run_frames));

    for (int k = 0; k < hidden_show_run_frames; ++k) {
        const DecodedPng image = decode_png(*first_dir / "frames" / frame_file(k));
        ASSERT_EQ(image.width, 320);
        ASSERT_EQ(image.height, 200);
        ASSERT_EQ(image.bit_depth, 8);
        ASSERT_EQ(image.colour_type, PNG_COLOR_TYPE_PALETTE);
        ASSERT_EQ(image.palette.size(), 256u);
        // Pixels are compared as palette indices, so a wrong colour does not show here; the loop
        // below checks the colours.
        EXPECT_TRUE(image.pixels == recorded[k].pixels) << "pixels of frame " << k;
        for (int i = 0; i < 256; ++i) {
            const DacEntry& dac = recorded[k].palette[i];
            const png_color& p = image.palette[i];
            // The extra parentheses keep the macro from splitting its arguments at the commas
            // inside the braces.
            ASSERT_EQ((std::array{p.red, p.green, p.blue}),
                      (std::array{widen_dac_value(dac[0]), widen_dac_value(dac[1]),
                                  widen_dac_value(dac[2])}))
                << "palette entry " << i << " of frame " << k;
        }
    }
}

TEST_F(CaptureRecording, WavIsTheMusicFromTheMomentFrameZeroIsPresented) {
    ASSERT_EQ(first_run.exit_status, 0) << first_run.error_text;
    // Frame 0 reaches the screen at the end of the first retrace, 414 lines after the music
    // started: 414 x 800 x 49716 / 25175000 = 654.03 samples in.
    constexpr std::size_t samples_before_frame_zero = 654;
    const std::vector<std::int16_t> recorded = wav_samples(*first_dir / "music.wav");
    HscMusic music;
    music.load(compiled_music_module, music_module_bytes);
    // Holds interleaved stereo pairs: the stretch before frame 0, then as many sample frames as
    // the WAV has.
    std::vector<std::int16_t> stereo(2 * (samples_before_frame_zero + recorded.size()));
    // render takes a count of sample frames, hence half the number of values.
    music.render(stereo.data(), stereo.size() / 2);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        // The WAV is mono, so each sample is held against the first value of a pair: recorded[0]
        // against stereo[1308], recorded[1] against stereo[1310].
        ASSERT_EQ(recorded[i], stereo[2 * (samples_before_frame_zero + i)]) << "sample " << i;
    }
}

// The card's sound is the chip's WAV through the card, from the WAV's first sample on, in the
// WAV alone and in the video's music alike; the card has followed the song from its start, so
// it has heard the music before frame 0 too.
TEST(CaptureTool, CardWavIsTheChipWavThroughTheCard) {
    const fs::path dir = make_scratch_directory();
    const std::vector<std::string> run = {"--frames", "700", "--keys", "300:F1,400:Escape"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), run.begin(), run.end());
        return more;
    };
    ASSERT_EQ(run_tool(dir, with({"--wav", "chip.wav"})).exit_status, 0);
    const ToolRun card_run = run_tool(dir, with({"--sound", "card", "--wav", "card.wav"}));
    ASSERT_EQ(card_run.exit_status, 0) << card_run.error_text;
    const std::vector<std::int16_t> chip = wav_samples(dir / "chip.wav");
    const std::vector<std::int16_t> card = wav_samples(dir / "card.wav");
    ASSERT_EQ(card.size(), chip.size());
    CardSound sound;
    HscMusic music;
    music.load(compiled_music_module, music_module_bytes);
    std::vector<std::int16_t> before(2 * music_sample_of_frame(0));
    music.render(before.data(), before.size() / 2);
    // Must come before the first call to next, so that the card starts the comparison with the
    // same past as the tool's card had at frame 0.
    sound.follow(before.data(), before.size() / 2);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < chip.size(); ++i) {
        // next is called once per sample and in order, because its result depends on what the card
        // has heard so far.
        ASSERT_EQ(card[i], sound.next(chip[i])) << "sample " << i;
        differ += card[i] != chip[i];
    }
    // The loop above would also pass if CardSound handed samples through unchanged; requiring more
    // than half to differ rules that out.
    EXPECT_GT(differ, chip.size() / 2);  // not the chip's sound after all
    fs::remove_all(dir);
}

// --- the rest of the command line ----------------------------------------------------------------

TEST(CaptureTool, WavHoldsExactlyTheSamplesOfTheRecordedFrames) {
    const fs::path dir = make_scratch_directory();
    // 70 and 71 lie on either side of one second at about 70.09 frames per second.
    for (const int frames : {1, 3, 70, 71, 1000}) {
        const std::string name = "music-" + std::to_string(frames) + ".wav";
        const ToolRun run = run_tool(dir, {"--frames", std::to_string(frames), "--wav", name});
        ASSERT_EQ(run.exit_status, 0) << run.error_text;
        WavFormat format;
        std::string error;
        ASSERT_TRUE(read_wav_format(dir / name, format, error)) << error;
        // A frame is 800 x 449 pixel clocks, about 709.354 samples. Rounding is done once on the
        // total: 1 frame gives 709, 70 give 49655 and 1000 give 709354, where adding up rounded
        // frames would give 709000.
        const double period_s = 800.0 * 449.0 / 25175000.0;
        EXPECT_EQ(format.sample_frames,
                  static_cast<std::uint64_t>(std::llround(frames * period_s * 49716)))
            << frames << " frames";
        EXPECT_EQ(format.sample_rate_hz, 49716);
        EXPECT_EQ(format.bits_per_sample, 16);
        EXPECT_EQ(format.channels, 1);  // the OPL2 is mono
        // Two bytes per mono sample and nothing after them.
        EXPECT_EQ(fs::file_size(dir / name), 44 + 2 * format.sample_frames);
    }
    fs::remove_all(dir);
}

TEST(CaptureTool, PngFromAndEveryChooseTheFramesWritten) {
    const fs::path dir = make_scratch_directory();
    const ToolRun run =
        run_tool(dir, {"--frames", "20", "--png", "out", "--from", "5", "--every", "6"});
    ASSERT_EQ(run.exit_status, 0) << run.error_text;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir / "out"))
        written.push_back(entry.path().filename());
    // Directory iteration has no fixed order. Frames 5, 11 and 17 are expected, as the next step,
    // 23, is past the 20 recorded, and the files keep their frame numbers instead of being counted
    // from 0.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{frame_file(5), frame_file(11), frame_file(17)}));
    fs::remove_all(dir);
}

// The report's seconds follow the refresh rate, the last one partial, and the summary follows.
TEST(CaptureTool, FlashesReportHasALineForEachSecondRecorded) {
    const fs::path dir = make_scratch_directory();
    const ToolRun run =
        run_tool(dir, {"--frames", "150", "--flashes", "-"}, {.stdout_file = dir / "report.txt"});
    ASSERT_EQ(run.exit_status, 0) << run.error_text;
    std::ifstream report(dir / "report.txt");
    std::vector<std::string> seconds, summary;
    // Lines starting with "# " go to the summary, the others count as seconds.
    for (std::string line; std::getline(report, line);) {
        (line.rfind("# ", 0) == 0 ? summary : seconds).push_back(line);
    }
    // A second starts at the first frame at or after it: frame 71 at 1.013 s, frame 141 at 2.012
    // s. So 150 frames make two full seconds and a rest of 9 frames.
    ASSERT_EQ(seconds.size(), 3u);
    EXPECT_EQ(seconds[1].substr(0, 26), "       1       71-140     ");
    EXPECT_EQ(seconds[2].substr(0, 26), "       2      141-149     ");
    // Guards the size() - 2 below. The verdicts are looked up from the end, so other summary lines
    // may come before them.
    ASSERT_GE(summary.size(), 2u);
    // rfind with position 0 can match at the start alone, which makes this a prefix test.
    EXPECT_EQ(summary[summary.size() - 2].rfind("# general: 0 seconds fail", 0), 0u);
    EXPECT_EQ(summary.back().rfind("# red: 0 seconds fail", 0), 0u);
    fs::remove_all(dir);
}

TEST(CaptureTool, ExportedAssetsAreTheCompiledInBytes) {
    const fs::path dir = make_scratch_directory();
    const ToolRun run = run_tool(dir, {"--export-assets", "assets"});
    ASSERT_EQ(run.exit_status, 0) << run.error_text;
    // The length is passed explicitly, so zero bytes inside an asset do not cut the string short.
    const auto bytes_of = [](const std::uint8_t* data, std::size_t size) {
        return std::string(reinterpret_cast<const char*>(data), size);
    };
    const std::map<std::string, std::string> expected{
        {"assets", "<dir>"},
        {"assets/music_module.hsc", bytes_of(compiled_music_module, music_module_bytes)},
        {"assets/font.bin", bytes_of(font, font_bytes)},
        {"assets/ball_sprite.bin", bytes_of(ball_sprite, ball_sprite_bytes)},
        {"assets/scroll_text.bin", bytes_of(scroll_text, scroll_text_bytes)},
        {"assets/background_picture.bin", bytes_of(background_picture, background_picture_bytes)},
    };
    // Comparing whole maps makes an extra file fail as well as a missing or altered one.
    EXPECT_TRUE(directory_contents(dir) == expected);
    fs::remove_all(dir);
}

}  // namespace
