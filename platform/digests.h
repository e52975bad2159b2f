// Fingerprints of what the PC showed and played, hashed with 64-bit FNV-1a: a presented frame
// (its 64000 bytes of video memory and the 256 DAC entries it was shown with) and a stretch of
// the music's samples. The web page reports them for what it presents and renders, and the
// headless machine computes them for the same frame number or the same samples, so that a
// test can tell that a browser showed and played exactly what the intro composed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vga_dac.h"

constexpr std::uint64_t digest_start = 0xcbf29ce484222325;

constexpr std::uint64_t digest_byte(std::uint64_t digest, std::uint8_t byte) {
    return (digest ^ byte) * 0x100000001b3;
}

constexpr std::uint64_t digest_bytes(std::uint64_t digest, const std::uint8_t* bytes,
                                     std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) digest = digest_byte(digest, bytes[i]);
    return digest;
}

constexpr std::uint64_t frame_digest(const std::uint8_t* pixels, std::size_t bytes,
                                     const DacPalette& palette) {
    std::uint64_t digest = digest_bytes(digest_start, pixels, bytes);
    for (const DacEntry& entry : palette) {
        for (const std::uint8_t component : entry) digest = digest_byte(digest, component);
    }
    return digest;
}

// Folds samples into a digest, each as its two bytes, low byte first.
constexpr std::uint64_t digest_samples(std::uint64_t digest, const std::int16_t* samples,
                                       std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto bits = static_cast<std::uint16_t>(samples[i]);
        digest = digest_byte(digest, static_cast<std::uint8_t>(bits & 0xFF));
        digest = digest_byte(digest, static_cast<std::uint8_t>(bits >> 8));
    }
    return digest;
}

// Sixteen lower-case hex digits, the form both sides print.
inline std::string digest_hex(std::uint64_t digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, digest >>= 4) {
        text[static_cast<std::size_t>(i)] = digits[digest & 0xF];
    }
    return text;
}
