// The recording as an MP4, made by ffmpeg: the frames are scaled to the video's size by the
// desktop window's own scaler, go through a pipe as YUV 4:2:0 (video_yuv.h) and are encoded as
// H.264 at the exact mode 13h refresh rate; the music is muxed in afterwards from the recording's
// WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture/picture_scaler.h"
#include "platform/vga_dac.h"
#include "tools/capture/ffmpeg_process.h"
#include "tools/capture/options.h"

class VideoEncoder {
  public:
    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Starts ffmpeg writing the picture alone to `video_path`, in the size and quality of `look`.
    bool start(const std::string& video_path, const VideoLook& look, std::string& error);
    bool add_frame(const std::uint8_t* pixels, const DacPalette& palette, std::string& error);
    // A true-colour frame instead: calm's picture (calm_view.h).
    bool add_colour_frame(const std::uint8_t* picture, std::string& error);
    // Ends the picture stream and waits for ffmpeg; false unless it made a video.
    bool finish(std::string& error);
    // Stops ffmpeg at once, leaving whatever it wrote for the caller to remove.
    void abandon();

  private:
    FfmpegProcess process_ = 0;
    int pipe_fd_ = -1;
    std::string path_;
    VideoLook look_;
    sdl::PixelRect picture_;  // where the picture lies in the video's pixels
    sdl::PictureScaler scaler_;
    std::vector<std::uint32_t> video_;  // one picture of the video, bytes red, green, blue, 0
    std::vector<std::uint8_t> yuv_;     // the same as the encoder takes it (video_yuv.h)
    std::vector<std::uint32_t> colours_ = std::vector<std::uint32_t>(video_memory_bytes);
    int pitch_bytes() const { return look_.width * 4; }
    std::uint8_t* picture_start();  // the picture's first pixel in video_
    // Sends the picture on, with `changed` the rectangle the scaler rewrote.
    bool send_picture(const sdl::PixelRect& changed, std::string& error);
};

// Joins the picture of `video_path` and the music of `wav_path` into `output_path`; false
// unless ffmpeg ended well and made a video.
bool mux_video_with_music(const std::string& video_path, const std::string& wav_path,
                          const std::string& output_path, std::string& error);
