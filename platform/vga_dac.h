// The VGA's palette DAC as the ports 0x3C8 / 0x3C9 drive it.
//
// A write to 0x3C8 selects the entry and restarts the red-green-blue sequence; each write to
// 0x3C9 stores the next 6-bit intensity, and after blue the index moves on by itself. Only the
// low 6 bits of a data write are kept, as on the real DAC.
#pragma once

#include <array>
#include <cstdint>

using DacEntry = std::array<std::uint8_t, 3>;  // red, green, blue, 0..63 each
using DacPalette = std::array<DacEntry, 256>;

struct VgaDac {
    DacPalette entries{};
    std::uint8_t write_index = 0;
    std::uint8_t component = 0;

    void write_port(std::uint16_t port, std::uint8_t value);
};

// 6-bit DAC intensity to the 8-bit value a modern display shows: the two high bits repeat in
// the low ones, so 0 stays 0 and 63 becomes 255.
constexpr std::uint8_t widen_dac_value(std::uint8_t v) {
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}
