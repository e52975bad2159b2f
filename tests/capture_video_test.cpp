// tornpaper-capture's film through ffmpeg: its streams, a missing ffmpeg, one that makes no
// video, and signals while ffmpeg muxes or takes no more frames.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>
#include <vector>

#include "capture_run.h"
#include "platform/picture/calm_view.h"
#include "tools/capture/mp4_check.h"
#include "tools/capture/show_recorder.h"

namespace {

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
    const std::string video = streams.substr(0, streams.find('\n'));
    for (const char* field : {"codec_name=h264", "codec_type=video", "r_frame_rate=125875/1796",
                              "display_aspect_ratio=4:3", "nb_frames=30"}) {
        EXPECT_NE(video.find(field), std::string::npos) << field << " in " << streams;
    }
    EXPECT_NE(streams.find("codec_type=audio"), std::string::npos) << streams;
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
    EXPECT_NE(read_file(dir / "probe.txt").find("width=640|height=400|nb_frames=36"),
              std::string::npos)
        << read_file(dir / "probe.txt");
    fs::remove_all(dir);
}

// --sound card reaches the film's music too: its sound is not the chip's.
TEST(CaptureTool, VideoCarriesTheCardsSoundWhenAskedFor) {
    if (!on_path("ffmpeg")) GTEST_SKIP() << "no ffmpeg on PATH";
    const fs::path dir = make_scratch_directory();
    std::string decoded[2];
    for (const int card : {0, 1}) {
        const std::string film = card ? "card.mp4" : "chip.mp4";
        std::vector<std::string> args = {"--frames", "140", "--video", film};
        if (card) args.insert(args.end(), {"--sound", "card"});
        const ToolRun run = run_tool(dir, args);
        ASSERT_EQ(run.exit_status, 0) << run.error_text;
        const fs::path pcm = dir / (film + ".pcm");
        ASSERT_EQ(run_program("ffmpeg", {"-v", "error", "-i", (dir / film).string(), "-map", "0:a",
                                         "-f", "s16le", "-ac", "1", pcm.string()})
                      .exit_status,
                  0);
        decoded[card] = read_file(pcm);
        EXPECT_GT(decoded[card].size(), 2u * 48000) << film << ": less than a second of music";
    }
    EXPECT_NE(decoded[0], decoded[1]);
    fs::remove_all(dir);
}

// Names that ffmpeg would read as a protocol's address ("12:30") or an option ("-") are files
// like any other, for the film, its music and the WAV beside it.
TEST(CaptureTool, VideoNamesThatLookLikeProtocolsOrOptionsAreFiles) {
    if (!on_path("ffmpeg")) GTEST_SKIP() << "no ffmpeg on PATH";
    const fs::path dir = make_scratch_directory();
    struct Case {
        std::string wav, video;
    };
    for (const Case& c : {Case{"12:30.wav", "12:30.mp4"}, Case{"", "concat:show.mp4"},
                          Case{"-music.wav", "-film.mp4"}, Case{"pipe:1", "pipe:2.mp4"}}) {
        SCOPED_TRACE(c.video);
        std::vector<std::string> args{"--frames", "10", "--video", c.video};
        if (!c.wav.empty()) args.insert(args.end(), {"--wav", c.wav});
        const ToolRun run = run_tool(dir, args);
        EXPECT_EQ(run.exit_status, 0) << run.error_text;
        EXPECT_TRUE(holds_mp4_video((dir / c.video).string()));
        if (!c.wav.empty()) EXPECT_EQ(read_file(dir / c.wav).substr(0, 4), "RIFF");
    }
    EXPECT_TRUE(partial_files(dir).empty());
    fs::remove_all(dir);
}

// With --scaling vga the film shows what the window shows: down a column of the first frame's
// white paper (frame rows 10 to 39 at column 100), two scan lines a frame row in the full look
// of 2160 rows; sharp keeps the paper flat.
TEST(CaptureTool, VideoInVgaScalingShowsTheScanLines) {
    if (!on_path("ffmpeg")) GTEST_SKIP() << "no ffmpeg on PATH";
    const fs::path dir = make_scratch_directory();
    constexpr int width = 2880, height = 2160, first_row = 10, rows = 30;
    for (const char* scaling : {"vga", "sharp"}) {
        const ToolRun run =
            run_tool(dir, {"--frames", "1", "--video", "film.mp4", "--video-size", "2880x2160",
                           "--video-quality", "best", "--scaling", scaling, "--force"});
        ASSERT_EQ(run.exit_status, 0) << run.error_text;
        ASSERT_EQ(run_program("ffmpeg", {"-v", "error", "-y", "-i", (dir / "film.mp4").string(),
                                         "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24",
                                         (dir / "frame.rgb").string()})
                      .exit_status,
                  0);
        const std::string rgb = read_file(dir / "frame.rgb");
        ASSERT_EQ(rgb.size(), std::size_t{3} * width * height);
        std::vector<double> brightness;
        const int x = 100 * width / 320 + 4;
        for (int y = first_row * height / 200; y < (first_row + rows) * height / 200; ++y) {
            const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) +
                            3 * (static_cast<std::size_t>(y) * width + x);
            brightness.push_back((p[0] + p[1] + p[2]) / 3.0);
        }
        const double mean = std::accumulate(brightness.begin(), brightness.end(), 0.0) /
                            static_cast<double>(brightness.size());
        const auto [darkest, brightest] = std::minmax_element(brightness.begin(), brightness.end());
        int lines = 0;  // rises through the mean
        for (std::size_t i = 1; i < brightness.size(); ++i)
            lines += brightness[i - 1] < mean && brightness[i] >= mean;
        if (std::string(scaling) == "vga") {
            EXPECT_EQ(lines, 2 * rows);
            EXPECT_GE((*brightest - *darkest) / mean, 0.3);
            EXPECT_GE(mean, 0.7 * 255);
        } else {
            EXPECT_LE(*brightest - *darkest, 6) << "sharp paper is flat";
        }
    }
    fs::remove_all(dir);
}

// --calm films what calm shows, not the frame itself: frame 400 of the film (1600 x 1200, each
// frame pixel 5 x 6 of the film's) against calm's picture of it and the frame's own colours.
TEST(CaptureTool, VideoWithCalmFilmsCalmsPicture) {
    if (!on_path("ffmpeg")) GTEST_SKIP() << "no ffmpeg on PATH";
    constexpr std::uint32_t frame = 400;  // the scroller and the balls moving over the paper
    calm::CalmView view;
    std::vector<std::uint8_t> calm_picture(calm::picture_bytes), own(calm::picture_bytes);
    record_show(frame + 1, {}, false, [&](const headless::PresentedFrame& shown) {
        view.show(shown.pixels, *shown.palette, calm_picture.data());
        for (std::size_t p = 0; p < video_memory_bytes; ++p) {
            for (int c = 0; c < 3; ++c) {
                own[p * 4 + c] = widen_dac_value((*shown.palette)[shown.pixels[p]][c]);
            }
        }
        return true;
    });
    const fs::path dir = make_scratch_directory();
    for (const bool calm : {true, false}) {
        std::vector<std::string> args = {
            "--frames",  std::to_string(frame + 1), "--video", "film.mp4", "--video-size",
            "1600x1200", "--video-quality",         "best",    "--force"};
        if (calm) args.push_back("--calm");
        const ToolRun run = run_tool(dir, args);
        ASSERT_EQ(run.exit_status, 0) << run.error_text;
        ASSERT_EQ(run_program("ffmpeg", {"-v", "error", "-y", "-i", (dir / "film.mp4").string(),
                                         "-vf", "select=eq(n\\," + std::to_string(frame) + ")",
                                         "-vsync", "0", "-frames:v", "1", "-f", "rawvideo",
                                         "-pix_fmt", "rgb24", (dir / "frame.rgb").string()})
                      .exit_status,
                  0);
        const std::string rgb = read_file(dir / "frame.rgb");
        ASSERT_EQ(rgb.size(), std::size_t{3} * 1600 * 1200);
        // The mean difference of the film's block centres from a picture, in levels of 255.
        const auto off_from = [&](const std::vector<std::uint8_t>& picture) {
            double sum = 0;
            for (int y = 0; y < mode_13h_height; ++y) {
                for (int x = 0; x < mode_13h_width; ++x) {
                    const auto* filmed =
                        reinterpret_cast<const unsigned char*>(rgb.data()) +
                        3 * (static_cast<std::size_t>(y * 6 + 3) * 1600 + x * 5 + 2);
                    for (int c = 0; c < 3; ++c) {
                        sum += std::abs(filmed[c] - picture[(y * mode_13h_width + x) * 4 + c]);
                    }
                }
            }
            return sum / (3.0 * video_memory_bytes);
        };
        const double off_calm = off_from(calm_picture), off_own = off_from(own);
        std::printf("%s film: %.2f levels off calm's picture, %.2f off the frame's\n",
                    calm ? "calm" : "plain", off_calm, off_own);
        if (calm) {
            EXPECT_LT(off_calm * 3, off_own);
        } else {
            EXPECT_LT(off_own * 3, off_calm);
        }
    }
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
    EXPECT_EQ(directory_contents(dir).size(), 1u);
    fs::remove_all(dir);
}

// What a writer puts into the FIFO at `path` up to its close, or "" when none has done so
// within `limit`: the reader wakes when the text comes, the limit only bounds a hang.
std::string read_fifo(const fs::path& path, std::chrono::milliseconds limit) {
    const int fifo = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fifo < 0) return "";
    const auto give_up_at = std::chrono::steady_clock::now() + limit;
    std::string text;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up_at - std::chrono::steady_clock::now());
        pollfd ready{.fd = fifo, .events = POLLIN, .revents = 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        char chunk[64];
        const ssize_t n = read(fifo, chunk, sizeof chunk);
        if (n > 0) text.append(chunk, static_cast<size_t>(n));
        if (n == 0) break;  // the writer has closed it
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    }
    close(fifo);
    return text;
}

// A stand-in for ffmpeg, `script` run by sh, in `dir`/bin; the environment that puts it first
// on PATH, lets it run the real one from $REAL_PATH and makes the same folder the temporary one.
std::vector<std::string> ffmpeg_stand_in(const fs::path& dir, const std::string& script) {
    fs::create_directory(dir / "bin");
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
        const fs::path pid_file = dir / "bin" / "mux.pid";
        ASSERT_EQ(mkfifo(pid_file.c_str(), 0600), 0) << std::strerror(errno);
        environment.push_back("MUX_PID_FILE=" + pid_file.string());
        const fs::path stderr_file = dir.string() + ".stderr";
        const pid_t pid = spawn_tool(dir, {"--frames", "10", "--video", "show.mp4"}, stderr_file,
                                     {.environment = environment});
        const std::string announced = read_fifo(pid_file, std::chrono::seconds(60));
        if (announced.empty()) {
            kill(pid, SIGKILL);
            wait_for_program(pid, stderr_file);
            FAIL() << "the mux never started";
        }
        const pid_t mux_pid = std::stoi(announced);
        kill(pid, signal_number);
        const ToolRun run = wait_for_program(pid, stderr_file);
        EXPECT_EQ(run.exit_status, 128 + signal_number) << run.error_text;
        EXPECT_TRUE(kill(mux_pid, 0) != 0 && errno == ESRCH) << "ffmpeg " << mux_pid << " runs on";
        if (kill(mux_pid, 0) == 0) kill(mux_pid, SIGKILL);
        EXPECT_FALSE(fs::exists(dir / "show.mp4"));
        EXPECT_TRUE(partial_files(dir).empty());
        fs::remove_all(dir);
    }
}

// Waits until the pipe on the standard input of process `reader` is full, its writer then
// waiting for room; the limit only bounds a hang. The kernel tells of a pipe that has bytes to
// read or room to write, never of one that has become full, but every write into it is a
// modification that inotify reports: the queue is looked at after each, and the last write
// that fills it is the last wake.
bool wait_for_full_pipe(pid_t reader, std::chrono::milliseconds limit) {
    const std::string input = "/proc/" + std::to_string(reader) + "/fd/0";
    const int pipe = open(input.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0) return false;
    const int writes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const bool watched = writes >= 0 && inotify_add_watch(writes, input.c_str(), IN_MODIFY) >= 0;
    const int capacity = fcntl(pipe, F_GETPIPE_SZ);
    const auto give_up_at = std::chrono::steady_clock::now() + limit;
    int queued = 0;
    while (watched && ioctl(pipe, FIONREAD, &queued) == 0 && queued < capacity) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up_at - std::chrono::steady_clock::now());
        pollfd wake{.fd = writes, .events = POLLIN, .revents = 0};
        if (left.count() <= 0 || poll(&wake, 1, static_cast<int>(left.count())) <= 0) break;
        char events[4096];
        while (read(writes, events, sizeof events) > 0) {
        }
    }
    if (writes >= 0) close(writes);
    close(pipe);
    return queued >= capacity;
}

TEST(CaptureTool, SignalEndsARunWhoseFfmpegTakesNoMoreFrames) {
    if (!on_path("sleep")) GTEST_SKIP() << "no sleep on PATH";
    struct Case {
        int signal_number;
        bool ffmpeg_stopped;  // stopped by SIGSTOP, else alive but not reading
    };
    for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, true}, Case{SIGHUP, false}}) {
        SCOPED_TRACE(std::string(strsignal(c.signal_number)) +
                     (c.ffmpeg_stopped ? ", stopped" : ""));
        const fs::path dir = make_scratch_directory();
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
        const bool stalled = ffmpeg > 0 && wait_for_full_pipe(ffmpeg, std::chrono::seconds(60));
        EXPECT_TRUE(stalled) << "ffmpeg never started, or its pipe never filled";
        if (stalled && c.ffmpeg_stopped) kill(ffmpeg, SIGSTOP);
        kill(pid, stalled ? c.signal_number : SIGKILL);
        const ToolRun run = wait_for_program(pid, stderr_file);
        EXPECT_EQ(run.exit_status, 128 + c.signal_number) << run.error_text;
        if (ffmpeg > 0) {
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
        std::vector<std::string> environment =
            ffmpeg_stand_in(dir,
                            "case \" $* \" in *\" -map \"*) ;; *) [ -n \"$JUNK_PICTURE\" ] ||\n"
                            "    PATH=$REAL_PATH exec ffmpeg \"$@\";; esac\n"
                            "cat > /dev/null\n"
                            "for last; do :; done\n"
                            "printf junk > \"${last#file:}\"\n");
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

}  // namespace
