/*
 * Turns a waiting key into one number: Escape gives 27, F1 256 + 59 = 315.
 */
#include "platform/pc.h"
#include "show/show.h"

bool poll_key(std::int16_t& last_key) {
    if (!console_key_available()) return false;
    const std::uint8_t first = console_read_key();
    last_key = first != 0 ? first : extended_key_code(console_read_key());
    return true;
}
