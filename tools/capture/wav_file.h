// The recording's music as a 16-bit PCM WAV file, written as it is pulled from the player.
//
// The OPL2 has a single output. The emulator hands out stereo frames, but in OPL2 mode both
// channels carry the same voices: the left one is the chip's mix at the sample, the right one
// is put together a sample later, after some of the operators have already moved on. So the
// file is mono, from the left channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class WavRecording {
  public:
    WavRecording() = default;
    ~WavRecording();
    WavRecording(const WavRecording&) = delete;
    WavRecording& operator=(const WavRecording&) = delete;

    // Takes over `descriptor`, a new file open for writing at `path` (the name for messages).
    bool open(int descriptor, const std::string& path, int sample_rate_hz, std::string& error);
    // Takes `frames` stereo frames of the player's output.
    bool append(const std::int16_t* stereo, std::size_t frames, std::string& error);
    // Writes the header with the final length and closes the file.
    bool finish(std::string& error);
    // Closes the file as it is, for its removal (Windows removes no file that is open).
    void abandon();

  private:
    bool write_header(std::string& error);
    bool fail(std::string& error);

    std::FILE* file_ = nullptr;
    std::string path_;
    int sample_rate_hz_ = 0;
    std::uint64_t samples_ = 0;
    std::vector<std::int16_t> mono_;
};
