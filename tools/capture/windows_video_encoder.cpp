// Windows: no video. The encoder runs ffmpeg as a child process fed through a pipe, which this
// build leaves out; the options check refuses --video before anything is recorded.
#include "tools/capture/video_encoder.h"

namespace {
const char* const not_here = "--video is not available in the Windows build";
}

bool ffmpeg_available() {
    return false;
}

VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::start(const std::string&, const VideoLook&, std::string& error) {
    error = not_here;
    return false;
}

bool VideoEncoder::add_frame(const std::uint8_t*, const DacPalette&, std::string& error) {
    error = not_here;
    return false;
}

bool VideoEncoder::finish(std::string& error) {
    error = not_here;
    return false;
}

void VideoEncoder::abandon() {}

bool mux_video_with_music(const std::string&, const std::string&, const std::string&,
                          std::string& error) {
    error = not_here;
    return false;
}
