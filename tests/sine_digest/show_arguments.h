// The show's arguments of the sine and cosine and a digest of their results, shared by the
// tests and by the digest program that the Windows build and the page's build run.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "effects/sine_cosine.h"

// Every argument the effects can give the sine and the cosine, over every 16-bit phase, in
// the forms the effects write them, passed to `visit` with true for a cosine.
template <typename Visit>
void for_each_show_argument(Visit visit) {
    for (int j = 0; j < 125; ++j) visit(j * 0.05, false);  // the plasma
    for (int i = 0; i < 200; ++i) {
        visit(i * 0.07, false);
        for (int j = 0; j < 125; ++j) {
            const double e = show_sin(i * 0.1 + j * 0.07) + (i + j) * 0.02;
            visit(i * 0.1 + j * 0.07, false);
            visit(e, false);
        }
    }
    for (int sx = -32768; sx < 32768; ++sx)
        visit(static_cast<double>(sx) * 0.05, false);  // scroller
    for (int p = -32768; p < 32768; ++p) {
        const auto phase = static_cast<std::int16_t>(p);
        for (int j = 0; j < 32; ++j) {  // the tunnel's dots
            const double angle = static_cast<float>(((phase * 0.1 + j) * 3.14159) * 0.0625);
            visit(angle, false);
            visit(angle, true);
        }
        visit(phase * 0.08, false);  // its ring centres
        visit(phase * 0.1, false);
        for (const int spread : {1, 3}) {  // chain A, orange and green
            for (int k = 0; k < 10; ++k) {
                visit((k * 0.3) * spread + phase * 0.07, false);
                visit((k * 0.4) * spread + phase * 0.05, true);
            }
        }
        for (int k = 0; k < 8; ++k) {  // chain B
            visit(k * 0.3 + phase * 0.04, false);
            visit(k * 0.4 + phase * 0.03, true);
        }
    }
}

// FNV-1a over the bytes of every result for the arguments above, and how many there are: the
// same on every build whose sine and cosine are correctly rounded.
struct ShowResultsDigest {
    std::uint64_t digest = 0xcbf29ce484222325;
    long count = 0;
    void add(double y) {
        std::uint64_t u;
        std::memcpy(&u, &y, sizeof u);
        for (int k = 0; k < 8; ++k, u >>= 8) digest = (digest ^ (u & 0xFF)) * 0x100000001b3;
        ++count;
    }
};
