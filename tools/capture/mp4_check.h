// A look at what ffmpeg wrote, so that a run of it that ends well without making a film is
// not taken for one.
#pragma once

#include <string>

// True when `path` is MP4 boxes to its end, among them media data and a movie with a video
// track.
bool holds_mp4_video(const std::string& path);
