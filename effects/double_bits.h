// A double's 64 bits and back (std::bit_cast, which emscripten's C++ library lacks).
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint64_t bits_of(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

inline double double_of(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}
