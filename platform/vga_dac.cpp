/*
 * Turns port writes into palette entries: index 255 followed by six data bytes fills entry 255,
 * then entry 0; other ports change nothing.
 */
#include "platform/vga_dac.h"

#include "platform/pc.h"

void VgaDac::write_port(std::uint16_t port, std::uint8_t value) {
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
