// The recording's music as a 16-bit PCM WAV file, written as it is pulled from the player.
//
// The chip hands out stereo frames. On an OPL2 both channels carry the same signal, the right
// one a sample late (the emulator's output timing), so when that holds for the whole stretch
// the file is made mono from the left channel; otherwise both channels are kept as they came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class WavRecording {
  public:
    WavRecording() = default;
    ~WavRecording();
    WavRecording(const WavRecording&) = delete;
    WavRecording& operator=(const WavRecording&) = delete;

    // Creates the file. `preceding_left` is the left sample just before the stretch, against
    // which its first right sample is compared.
    bool open(const std::string& path, int sample_rate_hz, std::int16_t preceding_left,
              std::string& error);
    bool append(const std::int16_t* stereo, std::size_t frames, std::string& error);
    // Writes the header, halving the file to one channel when the music was mono.
    bool finish(std::string& error);

    bool mono_so_far() const { return mono_; }
    std::uint64_t frames_written() const { return frames_; }

  private:
    bool write_header(int channels, std::string& error);
    bool fail(std::string& error);

    std::FILE* file_ = nullptr;
    std::string path_;
    int sample_rate_hz_ = 0;
    std::int16_t previous_left_ = 0;
    bool mono_ = true;
    std::uint64_t frames_ = 0;
};

// The fields of a WAV header this tool writes, read back for checks.
struct WavFormat {
    int channels = 0;
    int sample_rate_hz = 0;
    int bits_per_sample = 0;
    std::uint64_t sample_frames = 0;
};
bool read_wav_format(const std::string& path, WavFormat& format, std::string& error);
