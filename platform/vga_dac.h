// The VGA's palette DAC as the ports 0x3C8 / 0x3C9 drive it.
//
// A write to 0x3C8 selects the entry and restarts the red-green-blue sequence; each write to
// 0x3C9 stores the next 6-bit intensity, and after blue the index moves on by itself. Only the
// low 6 bits of a data write are kept, as on the real DAC.
#pragma once

#include <cstdint>

#include "platform/pc.h"

struct VgaDac {
    DacPalette entries{};
    std::uint8_t write_index = 0;
    std::uint8_t component = 0;

    // Inline: the band's 256 port writes a frame would otherwise each pay a call more.
    void write_port(std::uint16_t port, std::uint8_t value) {
        if (port == port_dac_write_index) {
            write_index = value;
            component = 0;
        } else if (port == port_dac_data) {
            entries[write_index][component] = value & 0x3F;
            if (++component == 3) {
                component = 0;
                ++write_index;  // wraps from 255 to 0 like the 8-bit register
            }
        }
    }
};
