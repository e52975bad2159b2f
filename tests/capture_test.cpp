// tornpaper-capture: the recording of frames, palettes and music, and its handling of bad input.
// Most tests run the real binary (its path comes from the build) in a scratch directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

#include "assets/assets.h"
#include "platform/headless/headless.h"
#include "platform/hsc_music.h"
#include "platform/pc.h"
#include "run_tool.h"
#include "tools/capture/options.h"
#include "tools/capture/wav_file.h"
#include "video/palette.h"

namespace {

namespace fs = std::filesystem;

// --- helpers -------------------------------------------------------------------------------------

// The capture tool started in `dir`; its standard error goes to `stderr_file`.
pid_t spawn_tool(const fs::path& dir, const std::vector<std::string>& args,
                 const fs::path& stderr_file, ToolSetting setting = {}) {
    // The setting is a copy, so putting the directory in it leaves the caller's own setting as it
    // was. A directory the caller had set is overridden by `dir`.
    setting.directory = dir;
    return spawn_program(INTRO_CAPTURE_PATH, args, stderr_file, setting);
}

// Runs the tool in `dir`; its standard error goes to a file outside that directory.
ToolRun run_tool(const fs::path& dir, const std::vector<std::string>& args,
                 const ToolSetting& setting = {}) {
    // The name is `dir` with an ending, so the file lies beside the scratch directory and does not
    // show up when a test compares or counts the contents of `dir`. Each later run in the same
    // directory uses the same name.
    const fs::path stderr_file = dir.string() + ".stderr";
    return wait_for_program(spawn_tool(dir, args, stderr_file, setting), stderr_file);
}

// Gives "" for a file that cannot be opened, so a missing output shows as a failed comparison and
// not as an exception. On a FIFO the open blocks until a writer comes and the read goes on until
// the writer closes; the FIFO tests call it from a thread of its own for that reason.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under `dir` with its contents, by path relative to `dir`.
std::map<std::string, std::string> directory_contents(const fs::path& dir) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        // Whatever is not a regular file is entered as "<dir>" without being opened, sockets and
        // FIFOs too; opening a FIFO here would wait for a writer. The check follows links, so a
        // link to a file is listed with that file's contents.
        contents[name] = entry.is_regular_file() ? read_file(entry.path()) : "<dir>";
    }
    return contents;
}

struct DecodedPng {
    int width = 0, height = 0, bit_depth = 0, colour_type = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<png_color> palette;
};

// Reads the whole PNG from an open file; false when libpng gives up on it.
bool read_png(FILE* file, DecodedPng& image) {
    // With null handlers libpng uses its own: an error prints a message and jumps back to the
    // setjmp point below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 when first called and the reading goes on. An error in a later libpng call
    // returns here a second time with a nonzero value, so this one branch cleans up for all the
    // calls that follow it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.bit_depth = png_get_bit_depth(png, info);
    image.colour_type = png_get_color_type(png, info);
    png_colorp colours = nullptr;
    int colour_count = 0;
    // A PNG without a palette chunk leaves `palette` empty. Tests that index the palette therefore
    // assert its size of 256 first.
    if (png_get_PLTE(png, info, &colours, &colour_count)) {
        image.palette.assign(colours, colours + colour_count);
    }
    // One byte for each pixel, the layout of an 8-bit palette image: 320 x 200 gives 64000 bytes,
    // and row y starts at y x 320.
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        png_read_row(png, &image.pixels[static_cast<std::size_t>(y) * image.width], nullptr);
    }
    // Reads on to the end chunk, so a file cut off after its last pixel row still counts as
    // unreadable. The tests of interrupted runs depend on this to tell a complete PNG from a
    // partial one.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// A failure is recorded without ending the test, and the caller gets an image of size 0 x 0 with
// no palette. Its own checks of width, height or palette size then fail as well.
DecodedPng decode_png(const fs::path& path) {
    DecodedPng image;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return image;
    }
    if (!read_png(file, image)) {
        ADD_FAILURE() << "libpng cannot read " << path;
        // Drops what was filled in before the error, such as a width and height read from a sound
        // header, so that half a file cannot pass a check of its size.
        image = DecodedPng{};
    }
    std::fclose(file);
    return image;
}

// Six digits with leading zeros, so 5 gives frame-000005.png and sorting the names as text also
// sorts them by frame number. It has to give the same names as the tool does.
std::string frame_file(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", k);
    return name;
}

// The band phase t (mod 64) of a palette: entry 192 + q shows C((q - t) mod 64). -1 when the
// band is no rotation of the ring.
int band_phase_of(const std::vector<png_color>& palette) {
    // Tries the phases in turn and returns the lowest that fits all the entries of the band. The
    // palette must reach at least to the end of the band, which the caller checks by its size of
    // 256.
    for (int t = 0; t < band_size; ++t) {
        bool matches = true;
        for (int q = 0; q < band_size && matches; ++q) {
            // Adding band_size keeps the left side of % from going negative: for q = 0 and t = 1
            // it is (0 - 1 + 64) % 64 = 63, where -1 % 64 would give -1. The PNG holds widened
            // values, so the ring's colours are widened before they are compared.
            const PaletteColour c = band_colour((q - t + band_size) % band_size);
            const png_color& p = palette[band_first_entry + q];
            matches = p.red == widen_dac_value(c[0]) && p.green == widen_dac_value(c[1]) &&
                      p.blue == widen_dac_value(c[2]);
        }
        if (matches) return t;
    }
    return -1;
}

std::vector<std::int16_t> wav_samples(const fs::path& path) {
    const std::string bytes = read_file(path);
    // The samples follow a 44-byte header, two bytes each: a file of 1462 bytes holds (1462 - 44)
    // / 2 = 709. The file must be a complete WAV, so the caller first asserts that the run
    // succeeded. The bytes are copied as they are, which takes a little-endian machine like the
    // format itself.
    std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

// --- one recording shared by several tests ------------------------------------------------------

// 40 frames, with F1 after frame 10 and Escape after frame 30: frames 11 to 30 are the hidden
// show, frame 31 on the main show again.
const std::vector<std::string> hidden_show_run{"--frames", "40",     "--keys", "10:F1,30:Escape",
                                               "--png",    "frames", "--wav",  "music.wav"};
// Must stay equal to the --frames value in hidden_show_run; the tests loop over the frames and
// index their expectations by it.
constexpr int hidden_show_run_frames = 40;

// Records once for the whole suite, as the tests in it look at the same output from different
// sides. They share first_dir and first_run and must leave the files in that directory unchanged,
// since another test may read them next.
class CaptureRecording : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        first_dir = new fs::path(make_scratch_directory());
        // A failed run is not reported here but kept in first_run. Each test of the suite
        // therefore begins by asserting the exit status, which also shows the tool's own message.
        first_run = run_tool(*first_dir, hidden_show_run);
    }
    static void TearDownTestSuite() {
        // The directory is made and removed within the life of the suite; the pointer lets that
        // happen at set-up and tear-down instead of when the program's static objects are built
        // and destroyed.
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
    // 40 frames, the folder "frames" and music.wav make 42 entries. Without this count two runs
    // that both wrote too little could still compare equal.
    EXPECT_EQ(first.size(), hidden_show_run_frames + 2u);  // the frames, their folder, the WAV
    // The maps are compared inside EXPECT_TRUE, so a difference does not print megabytes of binary
    // contents.
    EXPECT_TRUE(first == directory_contents(second_dir));
    fs::remove_all(second_dir);
}

TEST_F(CaptureRecording, FramesFollowBothShowsInTheOrderPresented) {
    ASSERT_EQ(first_run.exit_status, 0) << first_run.error_text;
    // The three loops give 11 + 20 + 9 = 40 phases, one for each frame. The hidden show starts its
    // band at phase 0, while the main show stands still meanwhile: it left off at phase 10 in
    // frame 10 and goes on with phase 11 in frame 31.
    std::vector<int> expected_phases;
    for (int t = 0; t <= 10; ++t) expected_phases.push_back(t);   // main show, F1 read after 10
    for (int t = 0; t <= 19; ++t) expected_phases.push_back(t);   // hidden show, frames 11-30
    for (int t = 11; t <= 19; ++t) expected_phases.push_back(t);  // main show goes on at 11
    for (int k = 0; k < hidden_show_run_frames; ++k) {
        const DecodedPng image = decode_png(*first_dir / "frames" / frame_file(k));
        // Ends the test before band_phase_of would index into a palette that is missing or too
        // short.
        ASSERT_EQ(image.palette.size(), 256u);
        EXPECT_EQ(band_phase_of(image.palette), expected_phases[k]) << "frame " << k;
    }
}

TEST_F(CaptureRecording, EachPngIsThePresentedFrameWithTheDacWidened) {
    ASSERT_EQ(first_run.exit_status, 0) << first_run.error_text;
    // The same show run through the intro's own main, every presented frame kept.
    headless::reset({.record_frames = true});
    // The two keys and the frame count must match the command line in hidden_show_run, else the
    // frames compared below come from different shows.
    headless::script_key(10, headless::extended_key(scan_code::f1));
    headless::script_key(30, headless::escape_key);
    headless::end_after_frames(hidden_show_run_frames);
    // Whatever the intro prints is captured to keep it out of the test's output. The capture must
    // be ended after intro_main returns, or the standard output of later tests would go on being
    // swallowed.
    testing::internal::CaptureStdout();
    intro_main();
    testing::internal::GetCapturedStdout();
    const auto& recorded = headless::recorded_frames();
    // The in-process run may have recorded more frames than were asked for; the first 40 are
    // compared. Having fewer must end the test here, as the loop indexes `recorded` by frame.
    ASSERT_GE(recorded.size(), static_cast<std::size_t>(hidden_show_run_frames));

    for (int k = 0; k < hidden_show_run_frames; ++k) {
        const DecodedPng image = decode_png(*first_dir / "frames" / frame_file(k));
        // The format is asserted before the pixels are compared: these values make one byte one
        // palette index, which is what the recorded frame holds.
        ASSERT_EQ(image.width, 320);
        ASSERT_EQ(image.height, 200);
        ASSERT_EQ(image.bit_depth, 8);
        ASSERT_EQ(image.colour_type, PNG_COLOR_TYPE_PALETTE);
        ASSERT_EQ(image.palette.size(), 256u);
        EXPECT_TRUE(image.pixels == recorded[k].pixels) << "pixels of frame " << k;
        for (int i = 0; i < 256; ++i) {
            const DacEntry& dac = recorded[k].palette[i];
            const png_color& p = image.palette[i];
            // Compares the three channels at once as arrays. ASSERT stops at the first wrong
            // entry, so a wrong widening gives one message and not 256 for each frame.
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
    // The reference is rendered from the start of the music, with the 654 samples before frame 0
    // included, because the player has to run through them to reach the same state. Each sample
    // takes two values, left and right.
    std::vector<std::int16_t> stereo(2 * (samples_before_frame_zero + recorded.size()));
    music.render(stereo.data(), stereo.size() / 2);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        // Takes the first value of each stereo pair to compare with the mono file: recorded sample
        // 0 is matched with stereo[2 x 654] = stereo[1308].
        ASSERT_EQ(recorded[i], stereo[2 * (samples_before_frame_zero + i)]) << "sample " << i;
    }
}

// --- the rest of the command line ----------------------------------------------------------------

TEST(CaptureTool, WavHoldsExactlyTheSamplesOfTheRecordedFrames) {
    const fs::path dir = make_scratch_directory();
    // One second is about 70.09 frames, so 70 and 71 lie on either side of it; 1 and 3 show the
    // rounding on very short files, and 1000 would show an error that adds up from frame to frame.
    for (const int frames : {1, 3, 70, 71, 1000}) {
        const std::string name = "music-" + std::to_string(frames) + ".wav";
        const ToolRun run = run_tool(dir, {"--frames", std::to_string(frames), "--wav", name});
        ASSERT_EQ(run.exit_status, 0) << run.error_text;
        WavFormat format;
        std::string error;
        ASSERT_TRUE(read_wav_format(dir / name, format, error)) << error;
        // A frame lasts 800 x 449 = 359200 ticks of the 25.175 MHz pixel clock, about 14.268 ms or
        // 709.35 samples. The total is rounded, not each frame: 1 frame gives 709 samples, but 3
        // give 2128 and not 3 x 709 = 2127.
        const double period_s = 800.0 * 449.0 / 25175000.0;
        EXPECT_EQ(format.sample_frames,
                  static_cast<std::uint64_t>(std::llround(frames * period_s * 49716)))
            << frames << " frames";
        EXPECT_EQ(format.sample_rate_hz, 49716);
        EXPECT_EQ(format.bits_per_sample, 16);
        EXPECT_EQ(format.channels, 1);  // the OPL2 is mono
        // The size on disk must agree with the header's count, with nothing after the samples: for
        // 1 frame 44 + 2 x 709 = 1462 bytes.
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
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared with a fixed list. From 5 in steps of 6 gives 5, 11 and 17; the next, 23, is past
    // the last frame, 19.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{frame_file(5), frame_file(11), frame_file(17)}));
    fs::remove_all(dir);
}

TEST(CaptureTool, ExportedAssetsAreTheCompiledInBytes) {
    const fs::path dir = make_scratch_directory();
    const ToolRun run = run_tool(dir, {"--export-assets", "assets"});
    ASSERT_EQ(run.exit_status, 0) << run.error_text;
    // The size is passed along because the data may hold zero bytes, at which a string made from
    // the pointer alone would end.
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
    // Equal maps mean that the folder and the five files are there with the right bytes and that
    // nothing else was written.
    EXPECT_TRUE(directory_contents(dir) == expected);
    fs::remove_all(dir);
}

// Names left behind under `dir` by a run: its temporary files.
std::vector<std::string> partial_files(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        // Looks at the last part of the path, so a folder called "partial" would be reported by
        // its own name but would not make the files in it match.
        if (name.find("partial") != std::string::npos) found.push_back(name);
    }
    return found;
}

TEST(CaptureTool, BadArgumentsExitTwoAndWriteNothing) {
    // Each case differs from a valid command in one respect. Frames count from 0, so with --frames
    // 10 the last is 9, and a key or a start at 10 lies past the end. The names a-file, a-socket,
    // existing and existing.wav are set up below; missing, film and made are left absent on
    // purpose. The folder existing holds frame 4, which a run of 10 frames would have to
    // overwrite.
    const std::vector<std::vector<std::string>> cases{
        {"--frames", "10", "--png", "out", "--bogus"},
        {"--frames", "10", "--png", "out", "--keys", "3:Foo"},
        {"--frames", "10", "--png", "out", "--keys", "3:F13"},
        {"--frames", "10", "--png", "out", "--keys", "3"},
        {"--frames", "10", "--png", "out", "--keys", "10:Escape"},
        {"--frames", "10", "--png", "out", "--from", "10"},
        {"--frames", "10", "--png", "out", "--every", "0"},
        {"--frames", "0", "--png", "out"},
        {"--frames", "1000001", "--png", "out"},
        {"--frames", "ten", "--png", "out"},
        {"--frames", "10", "--png"},
        {"--png", "out"},
        {"--frames", "10", "--png", "a-file"},
        {"--frames", "10", "--png", "a-file/out"},
        {"--frames", "10", "--png", "existing", "--wav", "music.wav"},
        {"--frames", "10", "--wav", "existing.wav"},
        {"--frames", "10", "--wav", "missing/deeper/music.wav"},
        {"--frames", "10", "--video", "a-file/show.mp4"},
        {"--export-assets", "a-file"},
        // Not a file, nor a stream to write into.
        {"--frames", "10", "--wav", "a-socket"},
        // Two outputs that are one file, or a file among the frames that --png writes.
        {"--frames", "10", "--wav", "./music.wav", "--video", "music.wav"},
        {"--frames", "10", "--wav", "-", "--video", "-"},
        {"--frames", "10", "--wav", "font.bin", "--export-assets", "."},
        {"--frames", "10", "--png", "same", "--wav", "same"},
        {"--frames", "10", "--png", "out", "--wav", "out/frame-000003.png"},
        // Names longer than the system allows, also once the temporary ending is added.
        {"--frames", "10", "--wav", std::string(300, 'a') + ".wav"},
        {"--frames", "10", "--png", std::string(256, 'd')},
        // Names that can only be folders', with nothing made for them.
        {"--frames", "10", "--wav", "out/"},
        {"--frames", "10", "--video", "film/"},
        {"--frames", "10", "--wav", "made/.."},
    };
    const fs::path dir = make_scratch_directory();
    std::ofstream(dir / "a-file") << "not a directory";
    // Binding a Unix socket creates a node in the file system that is neither a regular file nor
    // something that can be opened for writing, which the a-socket case needs.
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (dir / "a-socket").string();
    // The path must fit together with its closing zero byte, hence less than and not equal. A long
    // temporary path would otherwise overrun sun_path in the copy below.
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::ofstream(dir / "existing.wav") << "an older recording";
    fs::create_directory(dir / "existing");
    std::ofstream(dir / "existing" / frame_file(4)) << "an older frame";
    // Taken after all the fixtures are in place. The cases run in this one directory, and
    // comparing with the snapshot after each of them also shows that the next one starts from the
    // same state.
    const auto before = directory_contents(dir);
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        const ToolRun run = run_tool(dir, args);
        // Exit status 2 stands for a request refused before the recording; failures during a run
        // give 1, as the tests of a full disk and of a failing ffmpeg expect.
        EXPECT_EQ(run.exit_status, 2) << shown;
        EXPECT_NE(run.error_text.find("tornpaper-capture: "), std::string::npos) << shown;
        EXPECT_TRUE(directory_contents(dir) == before) << shown;
    }
    // With --force the existing files are replaced.
    const ToolRun forced =
        run_tool(dir, {"--frames", "10", "--force", "--png", "existing", "--wav", "existing.wav"});
    EXPECT_EQ(forced.exit_status, 0) << forced.error_text;
    EXPECT_NE(read_file(dir / "existing.wav"), "an older recording");
    // The old file held plain text, which does not decode as a PNG, so a width of 320 proves that
    // the frame was replaced.
    EXPECT_EQ(decode_png(dir / "existing" / frame_file(4)).width, 320);
    // A missing directory of --wav is made, as --png makes its own.
    const ToolRun made = run_tool(dir, {"--frames", "2", "--png", "out", "--wav", "out/music.wav",
                                        "--video", "film/show.mp4"});
    EXPECT_EQ(made.exit_status, 0) << made.error_text;
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / "music.wav"));
    EXPECT_TRUE(fs::is_regular_file(dir / "film" / "show.mp4"));
    // The longest names the system allows, though a temporary ending no longer fits them.
    const std::string longest_wav = std::string(251, 'w') + ".wav";
    // 251 letters and the 4 of the ending make 255 bytes, the usual limit for one name on Linux. A
    // temporary name made by adding to it would be refused by the system, so the tool has to find
    // a shorter one.
    const std::string longest_mp4 = std::string(251, 'v') + ".mp4";
    const ToolRun longest =
        run_tool(dir, {"--frames", "2", "--wav", longest_wav, "--video", "film/" + longest_mp4});
    EXPECT_EQ(longest.exit_status, 0) << longest.error_text;
    EXPECT_TRUE(fs::is_regular_file(dir / longest_wav));
    EXPECT_TRUE(fs::is_regular_file(dir / "film" / longest_mp4));
    EXPECT_TRUE(partial_files(dir).empty());
    close(listening);
    fs::remove_all(dir);
}

TEST(CaptureTool, StandardOutputFifosAndCharacterDevicesAreWrittenIntoNotReplaced) {
    const fs::path dir = make_scratch_directory();
    fs::create_directory(dir / "tmp");
    // Gives the tool a temporary folder inside the scratch directory, so the test can check at the
    // end that it is empty.
    const std::vector<std::string> temporary_folder{"TMPDIR=" + (dir / "tmp").string()};
    ASSERT_EQ(run_tool(dir, {"--frames", "30", "--wav", "reference.wav"}).exit_status, 0);
    const std::string reference = read_file(dir / "reference.wav");

    const ToolRun to_stdout = run_tool(dir, {"--frames", "30", "--wav", "-"},
                                       {temporary_folder, dir / "from-stdout.wav"});
    EXPECT_EQ(to_stdout.exit_status, 0) << to_stdout.error_text;
    // Equality covers the header too: its sizes must be as right in a stream, which cannot be
    // rewound, as in a file.
    EXPECT_TRUE(read_file(dir / "from-stdout.wav") == reference);

    // The reader waits for a writer, which never comes if the FIFO is replaced: then it is
    // left behind, and the test fails rather than hangs.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The promise is shared because the thread is detached: if the test gives up while the thread
    // still waits in open, the thread must not be left with a reference to a local variable. The
    // path is copied into it for the same reason.
    auto from_fifo = std::make_shared<std::promise<std::string>>();
    std::future<std::string> read_from_fifo = from_fifo->get_future();
    std::thread([from_fifo, fifo = dir / "fifo"] {
        from_fifo->set_value(read_file(fifo));
    }).detach();
    // The FIFO exists already, yet no --force is given: writing into it replaces nothing. The
    // environment is the first member of the setting, so the inner braces fill that one.
    const ToolRun to_fifo = run_tool(dir, {"--frames", "30", "--wav", "fifo"}, {temporary_folder});
    EXPECT_EQ(to_fifo.exit_status, 0) << to_fifo.error_text;
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    // Asserts before get(), which would otherwise wait without limit for a writer that does not
    // come.
    ASSERT_EQ(read_from_fifo.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(read_from_fifo.get() == reference);

    // A node of the null device, where root may make one.
    if (mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        const ToolRun to_null =
            run_tool(dir, {"--frames", "30", "--force", "--wav", "null"}, {temporary_folder});
        EXPECT_EQ(to_null.exit_status, 0) << to_null.error_text;
        // The node must still be a device after a run with --force, the case in which a regular
        // file would be replaced.
        EXPECT_TRUE(fs::is_character_file(dir / "null"));
    }
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    EXPECT_TRUE(partial_files(dir).empty());
    fs::remove_all(dir);
}

// True once the process has a handler for `signal_number`, from the kernel's mask of caught
// signals; false when the process is gone.
bool catches_signal(pid_t pid, int signal_number) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:")) {
            // The mask is in hexadecimal and signal n has bit n - 1: SIGINT, number 2, is 0x2 and
            // SIGTERM, number 15, is 0x4000. The label "SigCgt:" is 7 characters long, and stoull
            // skips the blank after it.
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal_number - 1)) & 1;
        }
    }
    // Reached at once when the process is gone, as its status file then cannot be opened and no
    // line is read.
    return false;
}

// Waits until `folder` holds a file named `name`, woken by the folder's changes; the limit
// only bounds a hang. The watch must begin before whatever makes the file.
class FileWatch {
  public:
    // Both events are watched because a file can get its name by being created or by being renamed
    // from a temporary one. The descriptor does not block, which lets wait_for empty it, and is
    // closed on exec, so the tool started afterwards does not inherit it.
    explicit FileWatch(const fs::path& folder)
        : folder_(folder), watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(inotify_add_watch(watch_, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0)
            << std::strerror(errno);
    }
    ~FileWatch() { close(watch_); }
    // The object owns its descriptor; a copy would close the same number a second time.
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    bool wait_for(const std::string& name, std::chrono::milliseconds limit) {
        const auto give_up_at = std::chrono::steady_clock::now() + limit;
        // The file is looked for before each wait. Should it appear between this look and the
        // poll, the event is already queued, because the watch began earlier, and the poll returns
        // at once.
        while (!fs::exists(folder_ / name)) {
            // Worked out anew in each round, so other changes in the folder cannot stretch the
            // limit.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                give_up_at - std::chrono::steady_clock::now());
            pollfd changed{.fd = watch_, .events = POLLIN, .revents = 0};
            if (left.count() <= 0 || poll(&changed, 1, static_cast<int>(left.count())) <= 0) {
                // Time is up or the poll failed, so one last look decides.
                return fs::exists(folder_ / name);
            }
            alignas(inotify_event) char events[4096];
            // Empties the queue, whose events are not examined since the file's existence is what
            // counts. Left unread, they would make the next poll return at once and turn the wait
            // into a busy loop.
            while (read(watch_, events, sizeof events) > 0) {
            }
        }
        return true;
    }

  private:
    fs::path folder_;
    int watch_;
};

TEST(CaptureTool, InterruptedRunLeavesOnlyCompleteFiles) {
    // A run ended by signal n is expected to exit with 128 + n, as a shell would report it: 130
    // for SIGINT, 143 for SIGTERM and 129 for SIGHUP.
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        const fs::path dir = make_scratch_directory();
        const fs::path stderr_file = dir.string() + ".stderr";
        // A long recording, interrupted once its first frame is written: the WAV is never
        // complete, some PNGs are. The tool catches the signals before it records anything.
        fs::create_directory(dir / "frames");
        // The folder is made here and not by the tool, because it must exist before it can be
        // watched, and the watch must begin before the tool starts.
        FileWatch frames(dir / "frames");
        const pid_t pid = spawn_tool(
            dir, {"--frames", "1000000", "--png", "frames", "--every", "500", "--wav", "music.wav"},
            stderr_file);
        const bool ready = frames.wait_for(frame_file(0), std::chrono::seconds(60)) &&
                           catches_signal(pid, signal_number);
        EXPECT_TRUE(ready) << "no first frame, or no handler for the signal";
        // Without a ready tool the signal would prove nothing, so the run is killed outright;
        // waiting for a million frames would hang the test.
        kill(pid, ready ? signal_number : SIGKILL);
        const ToolRun run = wait_for_program(pid, stderr_file);
        EXPECT_EQ(run.exit_status, 128 + signal_number) << run.error_text;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string name = entry.path().filename();
            EXPECT_EQ(name.find("partial"), std::string::npos) << name;
            EXPECT_NE(name, "music.wav");
            if (entry.path().extension() == ".png") {
                // The PNGs that carry a final name must decode to the end; a height of 200 is not
                // reached by a file that was cut short.
                EXPECT_EQ(decode_png(entry.path()).height, 200) << name;
            }
        }
        fs::remove_all(dir);
    }
}

bool on_path(const char* program) {
    // Asks the shell, with the test's own PATH. The name goes into the command unquoted, so it
    // must be a plain word.
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(CaptureTool, VideoIsH264At4To3WithTheRefreshRateAndTheMusic) {
    if (!on_path("ffmpeg") || !on_path("ffprobe")) GTEST_SKIP() << "no ffmpeg on PATH";
    const fs::path dir = make_scratch_directory();
    const ToolRun run = run_tool(dir, {"--frames", "30", "--video", "show.mp4"});
    ASSERT_EQ(run.exit_status, 0) << run.error_text;
    const ToolRun probe =
        run_program("ffprobe",
                    {"-v", "error", "-show_entries",
                     "stream=codec_type,codec_name,r_frame_rate,display_aspect_ratio,nb_frames",
                     "-of", "compact", (dir / "show.mp4").string()},
                    {.stdout_file = dir / "probe.txt"});
    ASSERT_EQ(probe.exit_status, 0) << probe.error_text;
    const std::string streams = read_file(dir / "probe.txt");
    // ffprobe's compact form gives one line for each stream, and the video stream is expected
    // first. Cutting at the first newline keeps an audio field from satisfying a check meant for
    // the video.
    const std::string video = streams.substr(0, streams.find('\n'));
    // The rate is the exact fraction and not a rounded 70 Hz: 25175000 / (800 x 449) shortened by
    // 200 is 125875/1796, about 70.086.
    for (const char* field : {"codec_name=h264", "codec_type=video", "r_frame_rate=125875/1796",
                              "display_aspect_ratio=4:3", "nb_frames=30"}) {
        EXPECT_NE(video.find(field), std::string::npos) << field << " in " << streams;
    }
    EXPECT_NE(streams.find("codec_type=audio"), std::string::npos) << streams;
    // The test's own file must go first, or the count below would find two entries.
    fs::remove(dir / "probe.txt");
    EXPECT_EQ(directory_contents(dir).size(), 1u);  // nothing but the film is left behind

    // A size of the user's, not 4:3, and a length in seconds.
    const ToolRun sized = run_tool(dir, {"--seconds", "0.5", "--video", "wide.mp4", "--video-size",
                                         "640x400", "--video-quality", "small"});
    ASSERT_EQ(sized.exit_status, 0) << sized.error_text;
    ASSERT_EQ(run_program(
                  "ffprobe",
                  {"-v", "error", "-select_streams", "v", "-show_entries",
                   "stream=width,height,nb_frames", "-of", "compact", (dir / "wide.mp4").string()},
                  {.stdout_file = dir / "probe.txt"})
                  .exit_status,
              0);
    // Half a second is 0.5 x 70.086 = 35.04 frames, so 36 are expected: a length in seconds is
    // rounded up to whole frames. The size asked for is taken as it is, though 640 x 400 is not
    // 4:3.
    EXPECT_NE(read_file(dir / "probe.txt").find("width=640|height=400|nb_frames=36"),
              std::string::npos)
        << read_file(dir / "probe.txt");
    fs::remove_all(dir);
}

// What a writer puts into the FIFO at `path` up to its close, or "" when none has done so
// within `limit`: the reader wakes when the text comes, the limit only bounds a hang.
std::string read_fifo(const fs::path& path, std::chrono::milliseconds limit) {
    // Without O_NONBLOCK the open itself would wait for a writer, and the limit could not bound
    // it.
    const int fifo = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fifo < 0) return "";
    const auto give_up_at = std::chrono::steady_clock::now() + limit;
    std::string text;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up_at - std::chrono::steady_clock::now());
        pollfd ready{.fd = fifo, .events = POLLIN, .revents = 0};
        // On Linux the poll does not wake for a FIFO that no writer has opened yet, so a read of 0
        // bytes further down means that a writer came and closed it again.
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        char chunk[64];
        const ssize_t n = read(fifo, chunk, sizeof chunk);
        if (n > 0) text.append(chunk, static_cast<size_t>(n));
        if (n == 0) break;  // the writer has closed it
        // Nothing to read yet, or an interrupting signal, leads to another round; other errors end
        // the reading with what has been collected.
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    }
    close(fifo);
    return text;
}

// A stand-in for ffmpeg, `script` run by sh, in `dir`/bin; the environment that puts it first
// on PATH, lets it run the real one from $REAL_PATH and makes the same folder the temporary one.
std::vector<std::string> ffmpeg_stand_in(const fs::path& dir, const std::string& script) {
    fs::create_directory(dir / "bin");
    // The stream is a temporary, closed at the end of this statement. That matters because Linux
    // refuses to run a file that is still open for writing.
    std::ofstream(dir / "bin" / "ffmpeg") << "#!/bin/sh\n" << script;
    fs::permissions(dir / "bin" / "ffmpeg", fs::perms::owner_all);
    return {"PATH=" + (dir / "bin").string() + ":" + std::getenv("PATH"),
            std::string("REAL_PATH=") + std::getenv("PATH"), "TMPDIR=" + (dir / "bin").string()};
}

TEST(CaptureTool, SignalDuringTheFinalMuxEndsFfmpegAndLeavesNoPartialFile) {
    if (!on_path("ffmpeg")) GTEST_SKIP() << "no ffmpeg on PATH";
    for (const int signal_number : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal_number));
        const fs::path dir = make_scratch_directory();
        // ffmpeg itself, but for the mux, which takes as long as it is let.
        std::vector<std::string> environment =
            ffmpeg_stand_in(dir,
                            "case \" $* \" in *\" -map \"*)\n"
                            "    echo $$ > \"$MUX_PID_FILE\"\n"
                            "    exec sleep infinity;;\n"
                            "esac\n"
                            "PATH=$REAL_PATH exec ffmpeg \"$@\"\n");
        // The script calls the run with a -map argument the mux and passes the others on to the
        // real ffmpeg. For the mux it writes its process number $$ into this FIFO and then becomes
        // sleep by exec, which keeps the number: the test so learns both that the mux has begun
        // and which process to look for.
        const fs::path pid_file = dir / "bin" / "mux.pid";
        ASSERT_EQ(mkfifo(pid_file.c_str(), 0600), 0) << std::strerror(errno);
        environment.push_back("MUX_PID_FILE=" + pid_file.string());
        const fs::path stderr_file = dir.string() + ".stderr";
        const pid_t pid = spawn_tool(dir, {"--frames", "10", "--video", "show.mp4"}, stderr_file,
                                     {.environment = environment});
        const std::string announced = read_fifo(pid_file, std::chrono::seconds(60));
        if (announced.empty()) {
            // FAIL returns from the test, so the tool is killed and waited for first; otherwise it
            // would go on running behind the later tests.
            kill(pid, SIGKILL);
            wait_for_program(pid, stderr_file);
            FAIL() << "the mux never started";
        }
        const pid_t mux_pid = std::stoi(announced);
        kill(pid, signal_number);
        const ToolRun run = wait_for_program(pid, stderr_file);
        EXPECT_EQ(run.exit_status, 128 + signal_number) << run.error_text;
        // Signal 0 only asks whether the process exists. One that has ended but has not been
        // waited for still counts as existing, so ESRCH also shows that ffmpeg was reaped.
        EXPECT_TRUE(kill(mux_pid, 0) != 0 && errno == ESRCH) << "ffmpeg " << mux_pid << " runs on";
        // If the check above failed, the endless sleep must not outlive the test.
        if (kill(mux_pid, 0) == 0) kill(mux_pid, SIGKILL);
        EXPECT_FALSE(fs::exists(dir / "show.mp4"));
        EXPECT_TRUE(partial_files(dir).empty());
        fs::remove_all(dir);
    }
}

TEST(CaptureTool, FullDiskDuringPngSaysWhatWasKept) {
    if (geteuid() != 0 || !on_path("unshare")) GTEST_SKIP() << "needs root and unshare";
    const fs::path dir = make_scratch_directory();
    fs::create_directory(dir / "small");
    // A file system of 192 KiB of its own, in a mount namespace of its own; the frames it
    // kept are copied out before it goes.
    const std::string command =
        "unshare -m sh -c 'mount -t tmpfs -o size=192k tmpfs \"$1/small\" || exit 99; "
        "\"$0\" --frames 200 --png \"$1/small/frames\" 2>\"$1/stderr\"; status=$?; "
        "cp -r \"$1/small/frames\" \"$1/kept\"; exit $status' " INTRO_CAPTURE_PATH " " +
        dir.string();
    // Inside the quoted script $0 is the tool's path and $1 the scratch directory, the two words
    // after it. The tool's messages go to a file outside the small file system, where there is
    // room for them, and its status is saved before cp can overwrite it.
    const int status = std::system(command.c_str());
    // 99 is set by the script when the mount fails, a number apart from the statuses the tool is
    // expected to give. Root inside a container, for instance, may not be allowed to mount.
    if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "no tmpfs could be mounted";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = read_file(dir / "stderr");
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
    // The frames on disk are counted and compared with the number in the message. How many fit in
    // 192 KiB is left open, but there must be at least one, or the loop would have checked
    // nothing.
    std::size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(dir / "kept")) {
        ++kept;
        EXPECT_EQ(decode_png(entry.path()).height, 200) << entry.path();
    }
    EXPECT_GT(kept, 0u);
    EXPECT_NE(said.find("kept " + std::to_string(kept) + " PNG frames in "), std::string::npos)
        << said;
    // The small file system is gone by now, but a temporary file left among its frames would have
    // been copied to "kept" and is found there.
    EXPECT_TRUE(partial_files(dir).empty());
    fs::remove_all(dir);
}

TEST(CaptureTool, VideoWithoutFfmpegIsRefusedBeforeAnythingIsWritten) {
    const fs::path dir = make_scratch_directory();
    fs::create_directory(dir / "empty-bin");
    const ToolRun run =
        run_tool(dir, {"--frames", "5", "--wav", "music.wav", "--video", "show.mp4"},
                 {.environment = {"PATH=" + (dir / "empty-bin").string()}});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.error_text.find("ffmpeg"), std::string::npos) << run.error_text;
    // The one entry is empty-bin, made above: the WAV, which needs no ffmpeg, was not begun
    // either.
    EXPECT_EQ(directory_contents(dir).size(), 1u);
    fs::remove_all(dir);
}

// --- pieces, in-process -----------------------------------------------------------------------

// --- planted links, stalled ffmpeg, limits ------------------------------------------------------

// How to run the tool as `nobody` when the test runs as root: then a link followed by mistake
// reaches no more than nobody may write. Everything under `dir` is given to nobody. Empty (the
// tool runs as the test's own user) where that cannot be done.
std::vector<std::string> unprivileged_runner(const fs::path& dir) {
    // The user and group numbers must match those given to lchown and to the trial command below.
    const std::vector<std::string> as_nobody{"setpriv", "--reuid=65534", "--regid=65534",
                                             "--clear-groups"};
    if (geteuid() != 0 || !on_path("setpriv")) return {};
    // lchown changes the owner of a link itself and not of the file it points to. Files made after
    // this call keep their old owner, so the tests call the function once their fixtures are in
    // place.
    lchown(dir.c_str(), 65534, 65534);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        lchown(entry.path().c_str(), 65534, 65534);
    }
    // Changing the owner is not enough: a folder above the tool or above `dir` may be closed to
    // nobody. The trial checks that nobody can run the tool and write in the directory, else the
    // tests fall back to the ordinary user.
    const std::string can_run =
        "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c "
        "'test -x \"$0\" && test -w \"$1\"' " INTRO_CAPTURE_PATH " " +
        dir.string();
    return std::system(can_run.c_str()) == 0 ? as_nobody : std::vector<std::string>{};
}

// The last process number given out, from which the next ones can be foreseen.
int last_process_number() {
    std::ifstream last("/proc/sys/kernel/ns_last_pid");
    // Stays as the answer if the kernel's file cannot be opened, since reading from a stream that
    // failed to open leaves the number unchanged.
    int number = getpid();
    last >> number;
    return number;
}

// Every name holding "partial" under `dir` that is not one of the links the test planted.
std::vector<std::string> temporary_files_left(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        // Asks about the entry itself without following it. A regular file with such a name is a
        // leftover even where a link had been planted before.
        if (name.find("partial") != std::string::npos && !entry.is_symlink()) {
            found.push_back(name);
        }
    }
    return found;
}

TEST(CaptureTool, TemporaryFilesAreNeverMadeThroughAPlantedLink) {
    const fs::path dir = make_scratch_directory();
    ASSERT_EQ(run_tool(dir, {"--frames", "30", "--wav", "reference.wav"}).exit_status, 0);
    const std::string reference = read_file(dir / "reference.wav");
    fs::create_directory(dir / "tmp");
    fs::create_directory(dir / "frames");
    std::ofstream(dir / "victim") << "another's file";
    // Links where a temporary name made of the process number would fall, for the process
    // numbers about to be given out, as another user could plant them in a shared folder.
    const int next = last_process_number() + 1;
    // Covers 1000 process numbers, as the wrapper, the trial commands and other programs take some
    // before the tool gets its own. The range also has to last for the two runs below.
    for (int pid = next; pid < next + 1000; ++pid) {
        const std::string ending = ".partial-" + std::to_string(pid);
        // The three places in which the tool makes temporary files here: the temporary folder for
        // standard output, beside the WAV and among the frames.
        for (const fs::path& name :
             {dir / "tmp" / ("tornpaper-capture-music.wav" + ending), dir / ("music.wav" + ending),
              dir / "frames" / (frame_file(0) + ending)}) {
            fs::create_symlink(dir / "victim", name);
        }
    }
    // The wrapper is worked out after the links are planted, so that they and the victim belong to
    // nobody too. A link followed by mistake could then really change the victim, and the check of
    // its text would notice.
    ToolSetting setting{.environment = {"TMPDIR=" + (dir / "tmp").string()},
                        .stdout_file = dir / "stdout.wav",
                        .wrapper = unprivileged_runner(dir)};
    const ToolRun to_stdout = run_tool(dir, {"--frames", "30", "--wav", "-"}, setting);
    EXPECT_EQ(to_stdout.exit_status, 0) << to_stdout.error_text;
    // The first run's standard output is compared further down, so the second run must not write
    // into the same file.
    setting.stdout_file = "/dev/null";
    const ToolRun to_files = run_tool(
        dir, {"--frames", "30", "--wav", "music.wav", "--png", "frames", "--every", "10"}, setting);
    EXPECT_EQ(to_files.exit_status, 0) << to_files.error_text;

    EXPECT_EQ(read_file(dir / "victim"), "another's file");
    EXPECT_TRUE(read_file(dir / "stdout.wav") == reference);
    EXPECT_TRUE(read_file(dir / "music.wav") == reference);
    EXPECT_EQ(decode_png(dir / "frames" / frame_file(0)).height, 200);
    // The planted links must still be there: the tool has to choose another name, not clear the
    // way by deleting what it finds.
    EXPECT_TRUE(fs::is_symlink(dir / ("music.wav.partial-" + std::to_string(next))));
    EXPECT_TRUE(temporary_files_left(dir).empty());
    fs::remove_all(dir);
}

TEST(CaptureTool, LinksAreFollowedAndTheirFilesReplacedWhereTheyLie) {
    const fs::path dir = make_scratch_directory();
    ASSERT_EQ(run_tool(dir, {"--frames", "30", "--wav", "reference.wav"}).exit_status, 0);
    const std::string reference = read_file(dir / "reference.wav");
    fs::create_directory(dir / "other");
    fs::create_directory(dir / "links");
    for (const char* name : {"old.wav", "other/old.wav"}) std::ofstream(dir / name) << "older";
    // A relative target counts from the link's own folder, so ../old.wav in links/ means old.wav
    // in the scratch directory. The chain goes over this link: chain, near, old.wav.
    fs::create_symlink("../old.wav", dir / "links" / "near");
    fs::create_symlink("near", dir / "links" / "chain");
    fs::create_symlink(dir / "other" / "old.wav", dir / "links" / "far");
    // Leads to the standard output of whichever process opens it, here the tool's, which the loop
    // below redirects to a file.
    fs::create_symlink("/proc/self/fd/1", dir / "links" / "stdout");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0666), 0);
    fs::create_symlink("../fifo", dir / "links" / "to-fifo");
    // Made after the files and links above, since the function hands over to nobody what exists at
    // that moment.
    ToolSetting setting{.wrapper = unprivileged_runner(dir)};

    // Without --force a link to a file is an existing file.
    EXPECT_EQ(run_tool(dir, {"--frames", "30", "--wav", "links/near"}, setting).exit_status, 2);
    EXPECT_EQ(read_file(dir / "old.wav"), "older");

    struct Case {
        std::string link, file;
    };
    for (const Case& c : {Case{"links/chain", "old.wav"}, Case{"links/far", "other/old.wav"},
                          Case{"links/stdout", "redirected.wav"}}) {
        SCOPED_TRACE(c.link);
        // Set for each case, though the links/stdout case alone expects the music there; the other
        // two must find it in the file their link leads to.
        setting.stdout_file = dir / "redirected.wav";
        const ToolRun run = run_tool(dir, {"--frames", "30", "--force", "--wav", c.link}, setting);
        EXPECT_EQ(run.exit_status, 0) << run.error_text;
        EXPECT_TRUE(read_file(dir / c.file) == reference);
        // The file behind the link is replaced and the link stays. Renaming a finished file onto
        // the link's own name would fail here.
        EXPECT_TRUE(fs::is_symlink(dir / c.link));
    }
    // The link in the middle of the chain must survive as well, so the path has to be resolved to
    // its end and not by one step.
    EXPECT_TRUE(fs::is_symlink(dir / "links" / "near"));

    // A link to no file yet makes the file where the link points, --force or not; one into a
    // missing folder is refused before anything is written.
    fs::create_symlink("../new.wav", dir / "links" / "to-new");
    const ToolRun to_new = run_tool(dir, {"--frames", "30", "--wav", "links/to-new"}, setting);
    EXPECT_EQ(to_new.exit_status, 0) << to_new.error_text;
    EXPECT_TRUE(read_file(dir / "new.wav") == reference);
    fs::create_symlink("../missing/new.wav", dir / "links" / "into-missing");
    for (const bool force : {false, true}) {
        std::vector<std::string> args{"--frames", "30", "--wav", "links/into-missing"};
        if (force) args.push_back("--force");
        const ToolRun into_missing = run_tool(dir, args, setting);
        EXPECT_EQ(into_missing.exit_status, 2) << into_missing.error_text;
        // The message must name the link as the user gave it, not the path it resolves to.
        EXPECT_NE(into_missing.error_text.find("links/into-missing is a link into"),
                  std::string::npos)
            << into_missing.error_text;
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // A FIFO behind a link is written into, --force or not.
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "no --force");
        // A promise can be fulfilled once, so each round needs a new one, along with a new reader
        // for the FIFO.
        auto from_fifo = std::make_shared<std::promise<std::string>>();
        std::future<std::string> read_from_fifo = from_fifo->get_future();
        std::thread([from_fifo, fifo = dir / "fifo"] {
            from_fifo->set_value(read_file(fifo));
        }).detach();
        std::vector<std::string> args{"--frames", "30", "--wav", "links/to-fifo"};
        if (force) args.push_back("--force");
        const ToolRun run = run_tool(dir, args, setting);
        EXPECT_EQ(run.exit_status, 0) << run.error_text;
        ASSERT_EQ(read_from_fifo.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_TRUE(read_from_fifo.get() == reference);
        EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    }
    EXPECT_TRUE(partial_files(dir).empty());
    fs::remove_all(dir);
}

// What another user can put at an output's name in a shared folder while a recording runs, once
// the first frame is out: the output never goes through it, and without --force it is kept.
TEST(CaptureTool, WhatAppearsAtAnOutputsNameDuringTheRunDecidesNothing) {
    const fs::path dir = make_scratch_directory();
    // 6000 frames are about 86 seconds of show. The length leaves time to stop the tool between
    // frame 0 and frame 5000.
    ASSERT_EQ(run_tool(dir, {"--frames", "6000", "--wav", "reference.wav"}).exit_status, 0);
    const std::string reference = read_file(dir / "reference.wav");
    struct Case {
        std::string name;  // under shared/
        bool link;         // a link to elsewhere/config, else another run's file
        bool force;
    };
    // With --every 5000 the run writes frames 0 and 5000, so the second PNG and the WAV are the
    // outputs still to come when the run is stopped.
    const Case cases[] = {
        {"out.wav", true, false},
        {"out.wav", true, true},
        {"out.wav", false, false},
        {"out.wav", false, true},
        {"frames/" + frame_file(5000), false, false},
        {"frames/" + frame_file(5000), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.link ? ", a link" : ", a file") + (c.force ? ", --force" : ""));
        // Each case starts with fresh folders, as the one before has left its outputs and its
        // planted file there. The reference lies outside them and is kept.
        fs::remove_all(dir / "shared");
        fs::remove_all(dir / "elsewhere");
        fs::create_directories(dir / "shared" / "frames");
        fs::create_directory(dir / "elsewhere");
        std::ofstream(dir / "elsewhere" / "config") << "settings";
        const fs::path stderr_file = dir.string() + ".stderr";
        std::vector<std::string> args{"--frames", "6000", "--png", "shared/frames",
                                      "--every",  "5000", "--wav", "shared/out.wav"};
        if (c.force) args.push_back("--force");
        FileWatch frames(dir / "shared" / "frames");
        const pid_t pid = spawn_tool(dir, args, stderr_file);
        const bool first = frames.wait_for(frame_file(0), std::chrono::seconds(60));
        // SIGSTOP freezes the tool wherever it is, so the name can be taken in the middle of the
        // run without a race. If the first frame did not come, the run is killed and the waiting
        // below ends.
        kill(pid, first ? SIGSTOP : SIGKILL);
        // Confirms that the tool was frozen in time: had frame 5000 been out already, the planted
        // file would not stand in the way of anything.
        EXPECT_FALSE(fs::exists(dir / "shared" / "frames" / frame_file(5000)))
            << "stopped too late";
        const fs::path planted = dir / "shared" / c.name;
        if (c.link) {
            fs::create_symlink(dir / "elsewhere" / "config", planted);
        } else {
            std::ofstream(planted) << "another run's";
        }
        kill(pid, SIGCONT);
        const ToolRun run = wait_for_program(pid, stderr_file);

        // Holds in all the cases, with --force too: a link that appears during the run may be
        // replaced but must not be written through.
        EXPECT_EQ(read_file(dir / "elsewhere" / "config"), "settings");
        if (c.force) {
            EXPECT_EQ(run.exit_status, 0) << run.error_text;
            EXPECT_FALSE(fs::is_symlink(planted));
            if (planted.extension() == ".wav") {
                EXPECT_TRUE(read_file(planted) == reference);
            } else {
                EXPECT_EQ(decode_png(planted).height, 200);
            }
        } else {
            // Status 1 and not 2, because the arguments were fine when the run began and the name
            // was taken later.
            EXPECT_EQ(run.exit_status, 1) << run.error_text;
            EXPECT_NE(run.error_text.find("shared/" + c.name +
                                          ": another file took the name while this one was "
                                          "written; it is kept"),
                      std::string::npos)
                << run.error_text;
            EXPECT_EQ(fs::is_symlink(planted), c.link);
            // Reading the planted link gives the text of the file it points to, "settings"; a
            // planted file gives its own.
            EXPECT_EQ(read_file(planted), c.link ? "settings" : "another run's");
        }
        EXPECT_TRUE(partial_files(dir).empty());
    }
    fs::remove_all(dir);
}

// The fixed names in the temporary folder where a stream's output is staged are never followed:
// a link there neither breaks the run nor steers the staging elsewhere.
TEST(CaptureTool, StagingForAStreamFollowsNoLinkInTheTemporaryFolder) {
    const fs::path dir = make_scratch_directory();
    ASSERT_EQ(run_tool(dir, {"--frames", "30", "--wav", "reference.wav"}).exit_status, 0);
    const std::string reference = read_file(dir / "reference.wav");
    fs::create_directory(dir / "tmp");
    fs::create_directory(dir / "steered");
    // The two targets would betray a followed link in different ways: in a missing folder the file
    // could not be made and the run would fail, while in "steered" it would succeed and leave its
    // trace there.
    for (const char* target : {"missing/music.wav", "steered/music.wav"}) {
        SCOPED_TRACE(target);
        // Takes away the link from the round before; in the first round there is nothing to
        // remove, which is no error.
        fs::remove(dir / "tmp" / "tornpaper-capture-music.wav");
        fs::create_symlink(dir / target, dir / "tmp" / "tornpaper-capture-music.wav");
        const ToolRun run = run_tool(dir, {"--frames", "30", "--wav", "-"},
                                     {.environment = {"TMPDIR=" + (dir / "tmp").string()},
                                      .stdout_file = dir / "stdout.wav"});
        EXPECT_EQ(run.exit_status, 0) << run.error_text;
        EXPECT_TRUE(read_file(dir / "stdout.wav") == reference);
        EXPECT_TRUE(fs::is_empty(dir / "steered"));
        // The one entry left is the planted link, so the staged file is gone and the link was not
        // removed with it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "tmp"), fs::directory_iterator()), 1);
    }
    fs::remove_all(dir);
}

// Waits until the pipe on the standard input of process `reader` is full, its writer then
// waiting for room; the limit only bounds a hang.
bool wait_for_full_pipe(pid_t reader, std::chrono::milliseconds limit) {
    // Opening this path gives another descriptor for the same pipe. It is used for questions about
    // the pipe and never read from, so no frame is taken away. It is closed before the function
    // returns, since while it is open the pipe still has a reader.
    const std::string input = "/proc/" + std::to_string(reader) + "/fd/0";
    const int pipe = open(input.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0) return false;
    const int capacity = fcntl(pipe, F_GETPIPE_SZ);
    const auto give_up_at = std::chrono::steady_clock::now() + limit;
    int queued = 0;
    // Nothing wakes a reader when a pipe becomes full, so the number of queued bytes is asked for
    // every 5 ms. If the question fails, `queued` stays below the capacity and the answer is
    // false.
    while (ioctl(pipe, FIONREAD, &queued) == 0 && queued < capacity &&
           std::chrono::steady_clock::now() < give_up_at) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(pipe);
    return queued >= capacity;
}

TEST(CaptureTool, SignalEndsARunWhoseFfmpegTakesNoMoreFrames) {
    if (!on_path("sleep")) GTEST_SKIP() << "no sleep on PATH";
    struct Case {
        int signal_number;
        bool ffmpeg_stopped;  // stopped by SIGSTOP, else alive but not reading
    };
    // SIGTERM stays pending in a stopped process until it is continued, so for the second case it
    // is not enough that the tool asks ffmpeg to end.
    for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, true}, Case{SIGHUP, false}}) {
        SCOPED_TRACE(std::string(strsignal(c.signal_number)) +
                     (c.ffmpeg_stopped ? ", stopped" : ""));
        const fs::path dir = make_scratch_directory();
        // The script announces its process number and becomes sleep, which keeps the number and
        // does not read its input. The tool's frames then pile up in the pipe until it is full.
        std::vector<std::string> environment =
            ffmpeg_stand_in(dir, "echo $$ > \"$FFMPEG_PID_FILE\"\nexec sleep infinity\n");
        const fs::path pid_file = dir / "bin" / "ffmpeg.pid";
        ASSERT_EQ(mkfifo(pid_file.c_str(), 0600), 0) << std::strerror(errno);
        environment.push_back("FFMPEG_PID_FILE=" + pid_file.string());
        const fs::path stderr_file = dir.string() + ".stderr";
        const pid_t pid = spawn_tool(dir, {"--frames", "1000", "--video", "show.mp4"}, stderr_file,
                                     {.environment = environment});
        const std::string announced = read_fifo(pid_file, std::chrono::seconds(60));
        const pid_t ffmpeg = announced.empty() ? -1 : std::stoi(announced);
        // The signal is sent once the pipe is full, when the tool can write no further. Earlier it
        // would hit a tool that still moves on from frame to frame, which is a different case.
        const bool stalled = ffmpeg > 0 && wait_for_full_pipe(ffmpeg, std::chrono::seconds(60));
        EXPECT_TRUE(stalled) << "ffmpeg never started, or its pipe never filled";
        if (stalled && c.ffmpeg_stopped) kill(ffmpeg, SIGSTOP);
        kill(pid, stalled ? c.signal_number : SIGKILL);
        const ToolRun run = wait_for_program(pid, stderr_file);
        EXPECT_EQ(run.exit_status, 128 + c.signal_number) << run.error_text;
        if (ffmpeg > 0) {
            // No such process means that ffmpeg was ended and waited for, not just abandoned by
            // the tool.
            EXPECT_TRUE(kill(ffmpeg, 0) != 0 && errno == ESRCH)
                << "ffmpeg " << ffmpeg << " runs on";
            if (kill(ffmpeg, 0) == 0) kill(ffmpeg, SIGKILL);
        }
        EXPECT_FALSE(fs::exists(dir / "show.mp4"));
        EXPECT_TRUE(partial_files(dir).empty());
        fs::remove_all(dir);
    }
}

TEST(CaptureTool, FfmpegThatMakesNoVideoIsAFailure) {
    if (!on_path("ffmpeg")) GTEST_SKIP() << "no ffmpeg on PATH";
    // A stand-in that takes its input, writes a few bytes as its output and says all is well:
    // for every run, or for the final mux alone.
    for (const bool picture_too : {true, false}) {
        SCOPED_TRACE(picture_too ? "no picture" : "no film from the mux");
        const fs::path dir = make_scratch_directory();
        // The script hands a run without -map to the real ffmpeg unless JUNK_PICTURE holds
        // something. In the other cases it reads its input to the end, so the tool sees no broken
        // pipe, and the empty loop leaves the last argument, the output's name, in `last` for the
        // junk to be written to.
        std::vector<std::string> environment =
            ffmpeg_stand_in(dir,
                            "case \" $* \" in *\" -map \"*) ;; *) [ -n \"$JUNK_PICTURE\" ] ||\n"
                            "    PATH=$REAL_PATH exec ffmpeg \"$@\";; esac\n"
                            "cat > /dev/null\n"
                            "for last; do :; done\n"
                            "printf junk > \"$last\"\n");
        environment.push_back(picture_too ? "JUNK_PICTURE=1" : "JUNK_PICTURE=");
        const ToolRun run =
            run_tool(dir, {"--frames", "10", "--video", "show.mp4"}, {.environment = environment});
        EXPECT_EQ(run.exit_status, 1) << run.error_text;
        EXPECT_NE(run.error_text.find("ffmpeg made no video"), std::string::npos) << run.error_text;
        EXPECT_FALSE(fs::exists(dir / "show.mp4"));
        EXPECT_TRUE(partial_files(dir).empty());
        fs::remove_all(dir);
    }
}

TEST(CaptureTool, FileSizeLimitIsHandledAsAFullDisk) {
    if (!on_path("prlimit")) GTEST_SKIP() << "no prlimit on PATH";
    const fs::path dir = make_scratch_directory();
    // The music outgrows 200000 bytes at about frame 140, after three of the PNG frames.
    const ToolRun run =
        run_tool(dir, {"--frames", "300", "--png", "frames", "--every", "50", "--wav", "music.wav"},
                 {.wrapper = {"prlimit", "--fsize=200000"}});
    // Growing a file past this limit raises SIGXFSZ, which by default ends the process. Exit
    // status 1 with the text for EFBIG shows that the tool gets the error from the write instead
    // and reports it.
    EXPECT_EQ(run.exit_status, 1) << run.error_text;
    EXPECT_NE(run.error_text.find("File too large"), std::string::npos) << run.error_text;
    // The frames written are 0, 50 and 100; the music fails before frame 150.
    EXPECT_NE(run.error_text.find("kept 3 PNG frames in frames"), std::string::npos)
        << run.error_text;
    EXPECT_FALSE(fs::exists(dir / "music.wav"));
    EXPECT_TRUE(partial_files(dir).empty());
    fs::remove_all(dir);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A constant and not an #if around the test, so that the test is compiled in every build and shows
// up as skipped where it cannot run.
constexpr bool sanitized_build = false;
#else
constexpr bool sanitized_build = true;  // whose shadow memory no address-space limit allows
#endif

TEST(CaptureTool, OutOfMemoryIsExitOneWithAMessage) {
    if (sanitized_build || !on_path("prlimit")) GTEST_SKIP() << "sanitized, or no prlimit";
    const fs::path dir = make_scratch_directory();
    const auto run_within = [&](std::uint64_t bytes, std::vector<std::string> args) {
        return run_tool(dir, args, {.wrapper = {"prlimit", "--as=" + std::to_string(bytes)}});
    };
    const std::vector<std::string> recording{"--frames", "5", "--png", "frames", "--wav", "m.wav"};
    // Counts the runs that failed for want of memory in the expected way. The test needs at least
    // one, else it would pass without having seen the case.
    int out_of_memory_runs = 0;
    // Every limit under which the tool reaches main ends the recording well, or with exit 1 and
    // the reason. Below some limit the C library's start-up fails before main; that is no fault
    // of the tool, and seen by --help failing too.
    const auto recording_works_within = [&](std::uint64_t bytes) {
        const ToolRun run = run_within(bytes, recording);
        // The outputs are removed after each run, as the next one would otherwise be refused for
        // files that exist already.
        fs::remove_all(dir / "frames");
        fs::remove(dir / "m.wav");
        if (run.exit_status == 0) return true;
        // Tells the two failures apart: if --help does not work within the same limit either, the
        // run says nothing about the recording and is not checked.
        if (run_within(bytes, {"--help"}).exit_status != 0) return false;
        EXPECT_EQ(run.exit_status, 1) << bytes << " bytes: " << run.error_text;
        EXPECT_NE(run.error_text.find(" memory"), std::string::npos) << run.error_text;
        ++out_of_memory_runs;
        return false;
    };
    // The least limit for --help, then the least for the recording, to a page.
    const auto least = [](std::uint64_t low, std::uint64_t high, auto enough) {
        // `high` is a limit known to be enough and `low` is taken as too little; each round halves
        // the gap and keeps that so. From 1 MiB to 1 GiB it takes 18 rounds to come down to 4096
        // bytes. The search assumes that more memory does not make a run fail.
        while (high - low > 4096) {
            const std::uint64_t middle = (low + high) / 2;
            (enough(middle) ? high : low) = middle;
        }
        return high;
    };
    const std::uint64_t generous = 1u << 30;
    // The search below takes this upper limit as enough without trying it, so it is tried here
    // first.
    ASSERT_TRUE(recording_works_within(generous));
    const std::uint64_t started = least(1u << 20, generous, [&](std::uint64_t bytes) {
        return run_within(bytes, {"--help"}).exit_status == 0;
    });
    // The runs of this search are checked like any others, because recording_works_within makes
    // its expectations on each call.
    const std::uint64_t recorded = least(started, generous, recording_works_within);
    // Walks evenly through the limits at which the tool starts but cannot finish the recording, so
    // that memory runs out at different places. The step is rounded up: a gap of 8000 gives steps
    // of 1001 and 8 runs. Without the + 1 a gap of less than 8 would give a step of 0 and an
    // endless loop.
    for (std::uint64_t bytes = started; bytes < recorded; bytes += (recorded - started) / 8 + 1) {
        recording_works_within(bytes);
    }
    EXPECT_GT(out_of_memory_runs, 0) << "no limit between " << started << " and " << recorded;
    EXPECT_TRUE(partial_files(dir).empty());
    fs::remove_all(dir);
}

TEST(CaptureKeys, NamesGiveTheStrokesThePcKeyboardGives) {
    // A stroke is the character followed by the scan code. Keys without a character have 0 first,
    // and plain characters have 0 as their scan code. F1 to F10 run from 0x3B to 0x44, but F11 and
    // F12 go on at 0x85. Case does not matter in "escape", yet it does in a single letter. The tab
    // character itself is refused, as that key goes by the name Tab.
    const std::vector<std::pair<std::string, std::optional<KeyStroke>>> cases{
        {"Escape", KeyStroke{27, 0x01}},
        {"escape", KeyStroke{27, 0x01}},
        {"Enter", KeyStroke{13, 0x1C}},
        {"Space", KeyStroke{32, 0x39}},
        {"Tab", KeyStroke{9, 0x0F}},
        {"Backspace", KeyStroke{8, 0x0E}},
        {"F1", KeyStroke{0, 0x3B}},
        {"F10", KeyStroke{0, 0x44}},
        {"F11", KeyStroke{0, 0x85}},
        {"F12", KeyStroke{0, 0x86}},
        {"Up", KeyStroke{0, 0x48}},
        {"Down", KeyStroke{0, 0x50}},
        {"Left", KeyStroke{0, 0x4B}},
        {"Right", KeyStroke{0, 0x4D}},
        {"Home", KeyStroke{0, 0x47}},
        {"End", KeyStroke{0, 0x4F}},
        {"PageUp", KeyStroke{0, 0x49}},
        {"PageDown", KeyStroke{0, 0x51}},
        {"Insert", KeyStroke{0, 0x52}},
        {"Delete", KeyStroke{0, 0x53}},
        {"a", KeyStroke{'a', 0}},
        {"A", KeyStroke{'A', 0}},
        {"~", KeyStroke{'~', 0}},
        {"F0", std::nullopt},
        {"F13", std::nullopt},
        {"Esc", std::nullopt},
        {"", std::nullopt},
        {"\t", std::nullopt},
    };
    // Names that are refused compare equal to an empty optional, so one loop covers both kinds.
    for (const auto& [name, stroke] : cases) EXPECT_EQ(key_stroke_named(name), stroke) << name;
}

TEST(CaptureKeys, ListKeepsOrderAndTakesCommaAndColonAsKeys) {
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(
        parse_capture_arguments({"--frames", "9", "--keys", "4:,,4::,4:Up,2:x"}, options, error))
        << error;
    // The list reads as "4:,", "4::", "4:Up" and "2:x" with commas between them: the character
    // right after the first colon belongs to the key, even if it is a comma or a colon. The entry
    // for frame 2 stays last, as the list is not sorted by frame.
    const std::vector<std::pair<std::uint32_t, KeyStroke>> expected{
        {4, {',', 0}}, {4, {':', 0}}, {4, {0, 0x48}}, {2, {'x', 0}}};
    // Ends the test on a wrong count, before the loop would index past the end of the parsed keys.
    ASSERT_EQ(options.keys.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(options.keys[i].after_frame, expected[i].first);
        EXPECT_EQ(options.keys[i].stroke, expected[i].second);
    }
    // In "4:,5:a" the comma is the key, so 5 follows without a separator; "4:a," ends in a
    // separator with nothing after it; the last two have no frame number.
    for (const char* bad : {"4:,5:a", "4:a,", ":a", "x:a"}) {
        CaptureOptions o;
        EXPECT_FALSE(parse_capture_arguments({"--frames", "9", "--keys", bad}, o, error)) << bad;
    }
}

}  // namespace
