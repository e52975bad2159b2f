/*
 * Streams one channel of interleaved 16-bit stereo into a WAV file whose length is known only at
 * the end. Opening writes a header for zero samples, appending adds samples behind it and counts
 * them, and finishing rewrites the header in place with that count. The descriptor must therefore
 * be seekable, and a recording abandoned early keeps its zero-length header.
 */
#include "tools/capture/wav_file.h"

#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

static_assert(std::endian::native == std::endian::little, "WAV samples are written as they lie");

namespace {

constexpr long header_bytes = 44;
constexpr int bytes_per_sample = 2;
// The RIFF sizes are 32-bit.
constexpr std::uint64_t max_samples = (UINT32_MAX - header_bytes) / bytes_per_sample;

void put_u16(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}
void put_u32(std::uint8_t* at, std::uint32_t v) {
    put_u16(at, v & 0xFFFF);
    put_u16(at + 2, v >> 16);
}

}  // namespace

WavRecording::~WavRecording() {
    abandon();
}

void WavRecording::abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool WavRecording::fail(std::string& error) {
    error = path_ + ": " + std::strerror(errno);
    return false;
}

bool WavRecording::open(int descriptor, const std::string& path, int sample_rate_hz,
                        std::string& error) {
    path_ = path;
    sample_rate_hz_ = sample_rate_hz;
    samples_ = 0;
    file_ = fdopen(descriptor, "wb");
    if (file_ == nullptr) {
        // The descriptor belongs to the recording even when opening fails; close may change errno,
        // so the reason is saved around it.
        const int open_errno = errno;
        close(descriptor);
        errno = open_errno;
        return fail(error);
    }
    return write_header(error);  // a placeholder until the length is known
}

bool WavRecording::append(const std::int16_t* stereo, std::size_t frames, std::string& error) {
    mono_.resize(frames);
    // Takes the first sample of each pair: frames 0, 1, 2 come from stereo[0], [2], [4].
    for (std::size_t i = 0; i < frames; ++i) mono_[i] = stereo[2 * i];
    // Tested before counting, so the header's 32-bit sizes cannot wrap: the limit is 2147483625
    // samples.
    if (samples_ + frames > max_samples) {
        error = path_ + ": the music is too long for a WAV file";
        return false;
    }
    samples_ += frames;
    if (std::fwrite(mono_.data(), bytes_per_sample, frames, file_) != frames) return fail(error);
    return true;
}

bool WavRecording::write_header(std::string& error) {
    const auto data_bytes = static_cast<std::uint32_t>(samples_ * bytes_per_sample);
    std::array<std::uint8_t, header_bytes> header{};
    std::memcpy(&header[0], "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 100 samples give 200 data bytes and 236
    // here.
    put_u32(&header[4], 36 + data_bytes);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    put_u32(&header[16], 16);  // the PCM format block
    put_u16(&header[20], 1);   // PCM
    put_u16(&header[22], 1);   // one channel
    put_u32(&header[24], static_cast<std::uint32_t>(sample_rate_hz_));
    put_u32(&header[28], static_cast<std::uint32_t>(sample_rate_hz_) * bytes_per_sample);
    put_u16(&header[32], bytes_per_sample);
    put_u16(&header[34], 8 * bytes_per_sample);
    std::memcpy(&header[36], "data", 4);
    put_u32(&header[40], data_bytes);
    if (std::fseek(file_, 0, SEEK_SET) != 0) return fail(error);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) return fail(error);
    return true;
}

bool WavRecording::finish(std::string& error) {
    if (!write_header(error)) return false;
    // Buffered samples may reach the disk only now, so closing can fail too; the stream is gone
    // either way, and clearing file_ keeps abandon from closing it twice.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) return fail(error);
    return true;
}
