// The desktop PC's VGA ports, its retrace clock and its heap.
#include "platform/sdl/machine.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/pc.h"
#include "platform/steady_retrace_clock.h"

std::uint8_t video_memory[video_memory_bytes];

namespace sdl {
namespace {

VgaDac dac;
SteadyRetraceClock<std::chrono::steady_clock> retrace_clock;  // the show's thread's

}  // namespace

const DacPalette& dac_palette() {
    return dac.entries;
}

void restart_retrace_clock() {
    retrace_clock.restart();
}

}  // namespace sdl

using namespace sdl;

void port_write(std::uint16_t port, std::uint8_t value) {
    // Writes to every port go to the DAC unfiltered; the port number is passed along for it to
    // judge.
    dac.write_port(port, value);
}

std::uint8_t port_read(std::uint16_t port) {
    if (port != port_input_status_1) return 0xFF;
    // The clock is handed this sleep, so a loop polling for the retrace can rest instead of
    // spinning.
    return retrace_clock.read_input_status(
        [](const auto moment) { std::this_thread::sleep_until(moment); });
}

void* dos_alloc(std::size_t bytes) {
    // A failed malloc returns null to the caller; the handler main sets covers only operator new.
    return std::malloc(bytes);
}
void dos_free(void* block) {
    std::free(block);
}
