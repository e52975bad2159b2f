#include "tools/capture/video_encoder.h"

#include <cerrno>
#include <cstring>

#include "platform/pc.h"
#include "tools/capture/ffmpeg_process.h"
#include "tools/capture/mp4_check.h"
#include "tools/capture/system_interrupts.h"
#include "tools/capture/video_yuv.h"

namespace {

// The refresh rate 25175000 / 359200 in lowest terms.
constexpr const char* frame_rate = "125875/1796";

// A path as ffmpeg is to take it, a file's: with the file protocol named, a name with a colon
// ("12:30.wav") is not read as another protocol's address, nor one that begins with '-' as an
// option.
std::string ffmpeg_file(const std::string& path) {
    return "file:" + path;
}

// What ffmpeg made, looked at before it is taken as done: an ffmpeg that exits 0 without
// writing a film (a broken build, a stand-in) must not pass.
bool made_video(const std::string& path, std::string& error) {
    if (holds_mp4_video(path)) return true;
    error = "ffmpeg made no video (what it wrote holds no MP4 video track)";
    return false;
}

}  // namespace

VideoEncoder::~VideoEncoder() {
    abandon();
}

bool VideoEncoder::start(const std::string& video_path, const VideoLook& look, std::string& error) {
    // The pixels arrive at the video's size, square and in the encoder's YUV 4:2:0, so ffmpeg
    // only encodes them.
    const std::string video_size = std::to_string(look.width) + "x" + std::to_string(look.height);
    const std::vector<std::string> args{"-hide_banner",
                                        "-loglevel",
                                        "error",
                                        "-y",
                                        "-f",
                                        "rawvideo",
                                        "-pix_fmt",
                                        "yuv420p",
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
    if (!start_ffmpeg(args, &pipe_fd_, process_, error)) return false;
    path_ = video_path;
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
    yuv_.assign(yuv420_size(look.width, look.height), 0);
    rgb0_to_yuv420(reinterpret_cast<const std::uint8_t*>(video_.data()), look.width, look.height, 0,
                   look.height, yuv_.data());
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
    return send_picture(scaler_.scale(pixels, colours, picture_start(), pitch_bytes(),
                                      picture_.width, picture_.height),
                        error);
}

bool VideoEncoder::add_colour_frame(const std::uint8_t* picture, std::string& error) {
    // The picture's bytes are red, green, blue and a fourth, as the video's are.
    std::memcpy(colours_.data(), picture, colours_.size() * 4);
    return send_picture(scaler_.scale_colours(colours_.data(), picture_start(), pitch_bytes(),
                                              picture_.width, picture_.height),
                        error);
}

std::uint8_t* VideoEncoder::picture_start() {
    return reinterpret_cast<std::uint8_t*>(video_.data()) +
           static_cast<std::ptrdiff_t>(picture_.y) * pitch_bytes() +
           static_cast<std::ptrdiff_t>(picture_.x) * 4;
}

bool VideoEncoder::send_picture(const sdl::PixelRect& changed, std::string& error) {
    // Only the rows the scaler rewrote change in the encoder's picture too.
    if (changed.height > 0) {
        rgb0_to_yuv420(reinterpret_cast<const std::uint8_t*>(video_.data()), look_.width,
                       look_.height, picture_.y + changed.y,
                       picture_.y + changed.y + changed.height, yuv_.data());
    }
    if (write_unless_interrupted(pipe_fd_, yuv_.data(), yuv_.size())) return true;
    error =
        errno == EINTR ? "interrupted" : "ffmpeg stopped taking frames (see its messages above)";
    return false;
}

bool VideoEncoder::finish(std::string& error) {
    close_ffmpeg_input(pipe_fd_);
    pipe_fd_ = -1;
    const FfmpegProcess process = process_;
    process_ = 0;
    return wait_for_ffmpeg(process, error) && made_video(path_, error);
}

void VideoEncoder::abandon() {
    if (pipe_fd_ >= 0) close_ffmpeg_input(pipe_fd_);
    pipe_fd_ = -1;
    if (process_ != 0) end_ffmpeg(process_);
    process_ = 0;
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
    FfmpegProcess process = 0;
    return start_ffmpeg(args, nullptr, process, error) && wait_for_ffmpeg(process, error) &&
           made_video(output_path, error);
}
