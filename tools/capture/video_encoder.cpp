#include "tools/capture/video_encoder.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/pc.h"
#include "tools/capture/mp4_check.h"
#include "tools/capture/system_interrupts.h"

extern char** environ;

namespace {

// The refresh rate 25175000 / 359200 in lowest terms.
constexpr const char* frame_rate = "125875/1796";

// A path as ffmpeg is to take it, a file's: with the file protocol named, a name with a colon
// ("12:30.wav") is not read as another protocol's address, nor one that begins with '-' as an
// option.
std::string ffmpeg_file(const std::string& path) {
    return "file:" + path;
}

// Runs ffmpeg with the given arguments in a process group of its own (so a Ctrl-C at the
// terminal reaches only this tool, which then ends ffmpeg itself). With `stdin_fd` >= 0 that
// descriptor becomes ffmpeg's standard input.
bool spawn_ffmpeg(const std::vector<std::string>& args, int stdin_fd, pid_t& pid,
                  std::string& error) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("ffmpeg"));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdin_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdin_fd, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int result = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        error = std::string("cannot run ffmpeg: ") + std::strerror(result);
        return false;
    }
    return true;
}

// Ends ffmpeg and waits for it: SIGTERM first, with SIGCONT for one that was stopped, and
// SIGKILL for one that has not ended a few seconds later.
void end_ffmpeg(pid_t pid) {
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
    int status = 0;
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (ended >= 0) {
        pollfd end{.fd = ended, .events = POLLIN, .revents = 0};
        while (poll(&end, 1, 3000) < 0 && errno == EINTR) {
        }
        close(ended);
    }
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// A signal during the wait ends ffmpeg too, which runs in a process group of its own and would
// otherwise go on writing after this tool has gone. The wait polls the signal flag every few
// milliseconds rather than relying on a blocking waitpid being interrupted, so a signal that
// came before the wait began is still seen and still ends ffmpeg.
bool wait_for_ffmpeg(pid_t pid, std::string& error) {
    int status = 0;
    for (;;) {
        const pid_t waited = waitpid(pid, &status, WNOHANG);
        if (waited == pid) break;
        if (waited < 0 && errno != EINTR) {
            error = std::string("waiting for ffmpeg: ") + std::strerror(errno);
            return false;
        }
        if (interrupt_signal() != 0) {
            end_ffmpeg(pid);
            error = "interrupted";
            return false;
        }
        usleep(5000);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = "ffmpeg failed (see its messages above)";
    return false;
}

// What ffmpeg made, looked at before it is taken as done: an ffmpeg that exits 0 without
// writing a film (a broken build, a stand-in) must not pass.
bool made_video(const std::string& path, std::string& error) {
    if (holds_mp4_video(path)) return true;
    error = "ffmpeg made no video (" + path + " holds no MP4 video track)";
    return false;
}

}  // namespace

bool ffmpeg_available() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/ffmpeg";
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

VideoEncoder::~VideoEncoder() {
    abandon();
}

bool VideoEncoder::start(const std::string& video_path, const VideoLook& look, std::string& error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    // The pixels arrive at the video's size, square, so ffmpeg only converts and encodes them.
    const std::string video_size = std::to_string(look.width) + "x" + std::to_string(look.height);
    const std::vector<std::string> args{"-hide_banner",
                                        "-loglevel",
                                        "error",
                                        "-y",
                                        "-f",
                                        "rawvideo",
                                        "-pix_fmt",
                                        "rgb0",
                                        "-video_size",
                                        video_size,
                                        "-framerate",
                                        frame_rate,
                                        "-i",
                                        "pipe:0",
                                        "-vf",
                                        "setsar=1",
                                        "-c:v",
                                        "libx264",
                                        "-preset",
                                        "veryfast",
                                        "-crf",
                                        std::to_string(look.crf),
                                        "-pix_fmt",
                                        "yuv420p",
                                        "-r",
                                        frame_rate,
                                        "-video_track_timescale",
                                        "125875",
                                        "-f",
                                        "mp4",
                                        ffmpeg_file(video_path)};
    const bool spawned = spawn_ffmpeg(args, fds[0], pid_, error);
    close(fds[0]);
    if (!spawned) {
        close(fds[1]);
        pid_ = -1;
        return false;
    }
    pipe_fd_ = fds[1];
    path_ = video_path;
    // This end is the tool's alone: it waits for room in write_unless_interrupted, not in write.
    fcntl(pipe_fd_, F_SETFL, fcntl(pipe_fd_, F_GETFL) | O_NONBLOCK);
    look_ = look;
    picture_ = sdl::picture_rect_in_window(look.scaling, look.width, look.height);
    scaler_.set_scaling(look.scaling);
    // The lanes that hold the bytes red, green and blue (add_frame), for vga's phosphor stripes.
    const std::uint8_t byte_numbers[4] = {0, 1, 2, 3};
    std::uint32_t numbered = 0;
    std::memcpy(&numbered, byte_numbers, 4);
    int lane_of_byte[4] = {};
    for (int lane = 0; lane < 4; ++lane) lane_of_byte[(numbered >> (8 * lane)) & 0xFF] = lane;
    scaler_.set_colour_lanes(lane_of_byte[0], lane_of_byte[1], lane_of_byte[2]);
    video_.assign(static_cast<std::size_t>(look.width) * look.height, 0);  // black bars
    return true;
}

bool VideoEncoder::add_frame(const std::uint8_t* pixels, const DacPalette& palette,
                             std::string& error) {
    // Each colour as the bytes red, green, blue, 0 in memory, whatever the processor's order.
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t bytes[4] = {widen_dac_value(palette[i][0]),
                                       widen_dac_value(palette[i][1]),
                                       widen_dac_value(palette[i][2]), 0};
        std::memcpy(&colours[i], bytes, 4);
    }
    const int pitch_bytes = look_.width * 4;
    std::uint8_t* picture_start = reinterpret_cast<std::uint8_t*>(video_.data()) +
                                  static_cast<std::ptrdiff_t>(picture_.y) * pitch_bytes +
                                  static_cast<std::ptrdiff_t>(picture_.x) * 4;
    scaler_.scale(pixels, colours, picture_start, pitch_bytes, picture_.width, picture_.height);
    if (write_unless_interrupted(pipe_fd_, video_.data(), video_.size() * 4)) return true;
    error =
        errno == EINTR ? "interrupted" : "ffmpeg stopped taking frames (see its messages above)";
    return false;
}

bool VideoEncoder::finish(std::string& error) {
    close(pipe_fd_);
    pipe_fd_ = -1;
    const pid_t pid = pid_;
    pid_ = -1;
    return wait_for_ffmpeg(pid, error) && made_video(path_, error);
}

void VideoEncoder::abandon() {
    if (pipe_fd_ >= 0) close(pipe_fd_);
    pipe_fd_ = -1;
    if (pid_ > 0) end_ffmpeg(pid_);
    pid_ = -1;
}

bool mux_video_with_music(const std::string& video_path, const std::string& wav_path,
                          const std::string& output_path, std::string& error) {
    // AAC has no 49716 Hz mode, so the music is resampled to 48 kHz for the film alone.
    const std::vector<std::string> args{"-hide_banner",
                                        "-loglevel",
                                        "error",
                                        "-y",
                                        "-i",
                                        ffmpeg_file(video_path),
                                        "-i",
                                        ffmpeg_file(wav_path),
                                        "-map",
                                        "0:v",
                                        "-map",
                                        "1:a",
                                        "-c:v",
                                        "copy",
                                        "-c:a",
                                        "aac",
                                        "-b:a",
                                        "192k",
                                        "-ar",
                                        "48000",
                                        "-movflags",
                                        "+faststart",
                                        "-f",
                                        "mp4",
                                        ffmpeg_file(output_path)};
    pid_t pid = -1;
    return spawn_ffmpeg(args, -1, pid, error) && wait_for_ffmpeg(pid, error) &&
           made_video(output_path, error);
}
