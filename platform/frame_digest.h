// A fingerprint of one presented frame: its 64000 bytes of video memory and the 256 DAC entries
// it was shown with, hashed with 64-bit FNV-1a. The web page reports it for every frame it
// presents, and the headless machine computes it for the same frame number, so that a test can
// tell that a browser showed exactly the frame the show composed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vga_dac.h"

constexpr std::uint64_t frame_digest(const std::uint8_t* pixels, std::size_t bytes,
                                     const DacPalette& palette) {
    std::uint64_t hash = 0xcbf29ce484222325;
    auto add = [&hash](std::uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3;
    };
    for (std::size_t i = 0; i < bytes; ++i) add(pixels[i]);
    for (const DacEntry& entry : palette) {
        for (const std::uint8_t component : entry) add(component);
    }
    return hash;
}

// Sixteen lower-case hex digits, the form both sides print.
inline std::string frame_digest_hex(std::uint64_t digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, digest >>= 4)
        text[static_cast<std::size_t>(i)] = digits[digest & 0xF];
    return text;
}
