#include "video/palette.h"

#include "platform/pc.h"

namespace {

// The DAC index is written afresh for every entry; nothing relies on the DAC's own advance.
void write_dac_entry(int index, int red, int green, int blue) {
    port_write(port_dac_write_index, static_cast<std::uint8_t>(index));
    port_write(port_dac_data, static_cast<std::uint8_t>(red));
    port_write(port_dac_data, static_cast<std::uint8_t>(green));
    port_write(port_dac_data, static_cast<std::uint8_t>(blue));
}

}  // namespace

void set_show_palette() {
    for (int i = 0; i < 64; ++i) {
        write_dac_entry(i, i, i, i);
        write_dac_entry(orange_ramp_base + i, i, i / 2, 0);
        write_dac_entry(light_green_ramp_base + i, i / 2, i, i / 2);
    }
}

void cycle_palette(std::int16_t phase) {
    const auto t = static_cast<std::uint16_t>(phase);
    for (int m = 0; m < 16; ++m) {
        // Unrolled, so that each quarter's colour formula is chosen when compiling.
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            const auto sum = static_cast<std::uint16_t>(t + m + 16 * k);
            const PaletteColour c = band_colour(16 * k + m);
            write_dac_entry(band_first_entry + (sum & 63), c[0], c[1], c[2]);
        }
    }
}
