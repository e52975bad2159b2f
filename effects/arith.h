// The show's number rules: IEEE double, each product and sum rounded on its own (the build
// forbids contraction into fused multiply-adds), conversions truncating toward zero to signed
// 16 bits, and 16-bit wrap wherever a counter or a phase sum is formed.
#pragma once

#include <cstdint>

// Truncates toward zero to a signed 16-bit integer. The show only converts values that fit.
constexpr std::int16_t trunc16(double v) {
    return static_cast<std::int16_t>(static_cast<std::int32_t>(v));
}

// a + b in 16-bit two's complement.
constexpr std::int16_t add16(std::int16_t a, int b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(a + b));
}
