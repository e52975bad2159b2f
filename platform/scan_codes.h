// PC keyboard scan codes (set 1, as the BIOS reports them) of the keys that the DOS key read
// delivers as extended keys: 0 first, then one of these.
#pragma once

#include <cstdint>

namespace scan_code {
constexpr std::uint8_t escape = 0x01;
constexpr std::uint8_t backspace = 0x0E;
constexpr std::uint8_t tab = 0x0F;
constexpr std::uint8_t enter = 0x1C;
constexpr std::uint8_t space = 0x39;
constexpr std::uint8_t f1 = 0x3B;  // F1..F10 are 0x3B..0x44
constexpr std::uint8_t f10 = 0x44;
constexpr std::uint8_t f11 = 0x85;
constexpr std::uint8_t f12 = 0x86;
constexpr std::uint8_t home = 0x47;
constexpr std::uint8_t up = 0x48;
constexpr std::uint8_t page_up = 0x49;
constexpr std::uint8_t left = 0x4B;
constexpr std::uint8_t right = 0x4D;
constexpr std::uint8_t end = 0x4F;
constexpr std::uint8_t down = 0x50;
constexpr std::uint8_t page_down = 0x51;
constexpr std::uint8_t insert = 0x52;
constexpr std::uint8_t del = 0x53;

// F1..F12 by number.
constexpr std::uint8_t function_key(int n) {
    return n <= 10 ? static_cast<std::uint8_t>(f1 + n - 1)
                   : static_cast<std::uint8_t>(f11 + n - 11);
}
}  // namespace scan_code
