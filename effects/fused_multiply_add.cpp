// a * b + c rounded once, to nearest even, in integer arithmetic alone. The C libraries do not
// agree here: glibc's and musl's fma are exact, mingw-w64's rounds its partial products, and
// without an FMA instruction the compiler calls the library. The sine and cosine depend on it,
// so every build computes it here, the same way.
#include <bit>
#include <cstdint>

#include "effects/double_bits.h"
#include "effects/sine_cosine.h"

namespace {

// An unsigned 128-bit integer, as two 64-bit halves.
struct Wide {
    std::uint64_t hi;
    std::uint64_t lo;
};

Wide multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a_lo = a & 0xFFFFFFFF, a_hi = a >> 32;
    const std::uint64_t b_lo = b & 0xFFFFFFFF, b_hi = b >> 32;
    const std::uint64_t ll = a_lo * b_lo, lh = a_lo * b_hi, hl = a_hi * b_lo, hh = a_hi * b_hi;
    const std::uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFF) + (hl & 0xFFFFFFFF);
    return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xFFFFFFFF)};
}

int bit_length(Wide w) {
    return w.hi != 0 ? 128 - std::countl_zero(w.hi) : 64 - std::countl_zero(w.lo);
}

Wide shift_left(Wide w, int n) {
    if (n == 0) return w;
    if (n >= 64) return {w.lo << (n - 64), 0};
    return {(w.hi << n) | (w.lo >> (64 - n)), w.lo << n};
}

Wide shift_right(Wide w, int n) {
    if (n == 0) return w;
    if (n >= 128) return {0, 0};
    if (n >= 64) return {0, w.hi >> (n - 64)};
    return {w.hi >> n, (w.lo >> n) | (w.hi << (64 - n))};
}

// Shifted right; any bit shifted out is kept as a 1 in bit 0 (the sticky bit), which is all a
// rounding far above bit 0 needs to know of them.
Wide shift_right_sticky(Wide w, int n) {
    if (n == 0) return w;
    if (n >= 128) return {0, (w.hi | w.lo) != 0 ? 1u : 0u};
    Wide r = shift_right(w, n);
    const Wide back = shift_left(r, n);
    if (back.hi != w.hi || back.lo != w.lo) r.lo |= 1;
    return r;
}

bool less(Wide a, Wide b) {
    return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
}

Wide add(Wide a, Wide b) {
    const std::uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo ? 1 : 0), lo};
}

Wide subtract(Wide a, Wide b) {  // a >= b
    return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
}

// A finite nonzero double as sign, integer significand and the exponent of its last bit.
struct Parts {
    bool negative;
    std::uint64_t significand;
    int exponent;
};

Parts parts_of(double d) {
    const std::uint64_t u = bits_of(d);
    const int biased = static_cast<int>((u >> 52) & 0x7FF);
    const std::uint64_t fraction = u & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) return {(u >> 63) != 0, fraction, -1074};
    return {(u >> 63) != 0, fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// A signed magnitude and the exponent of its bit 0.
struct Operand {
    bool negative;
    Wide magnitude;
    int exponent;
};

// Moves the highest set bit to bit 125: two bits of headroom for the sum's carry.
Operand normalised(bool negative, Wide magnitude, int exponent) {
    const int shift = 125 - (bit_length(magnitude) - 1);
    return {negative, shift_left(magnitude, shift), exponent - shift};
}

// Rounds magnitude * 2^exponent to the nearest double, ties to even.
double rounded(bool negative, Wide magnitude, int exponent) {
    const int top = bit_length(magnitude) - 1;
    int shift = top - 52;                                    // keep 53 bits
    if (exponent + shift < -1074) shift = -1074 - exponent;  // a subnormal keeps fewer
    std::uint64_t q;
    if (shift <= 0) {
        q = shift_left(magnitude, -shift).lo;
    } else if (shift > top + 1) {
        q = 0;  // below half the smallest subnormal
    } else {
        // The bits below the last kept one decide: more than half rounds up, half to even.
        const Wide truncated = shift_right(magnitude, shift);
        const Wide below = subtract(magnitude, shift_left(truncated, shift));
        const Wide half = shift_left(Wide{0, 1}, shift - 1);
        q = truncated.lo;
        if (less(half, below) || (!less(below, half) && (q & 1) != 0)) ++q;
    }
    int last_bit = exponent + shift;
    if (q >> 53 != 0) {  // rounding carried into a 54th bit
        q >>= 1;
        ++last_bit;
    }
    const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
    if (q < (std::uint64_t{1} << 52)) return double_of(sign | q);  // subnormal or zero
    const int biased = last_bit + 1075;
    if (biased >= 0x7FF) return double_of(sign | (std::uint64_t{0x7FF} << 52));  // overflow
    return double_of(sign | (static_cast<std::uint64_t>(biased) << 52) |
                     (q & ((std::uint64_t{1} << 52) - 1)));
}

bool finite(double d) {
    return ((bits_of(d) >> 52) & 0x7FF) != 0x7FF;
}

}  // namespace

double fused_multiply_add(double a, double b, double c) {
    // Infinities, NaNs and zeros: one rounding at most, which a * b + c makes too. (With c zero
    // and a * b not, the exact sum is the product; a * b alone keeps its sign.)
    if (!finite(a) || !finite(b) || !finite(c) || a == 0 || b == 0) return a * b + c;
    if (c == 0) return a * b;

    const Parts pa = parts_of(a), pb = parts_of(b), pc = parts_of(c);
    Operand product =
        normalised(pa.negative != pb.negative, multiply(pa.significand, pb.significand),
                   pa.exponent + pb.exponent);
    Operand addend = normalised(pc.negative, Wide{0, pc.significand}, pc.exponent);

    // Both have their highest bit at 125; the smaller is moved down to the larger's scale. Up
    // to 20 places nothing is lost (a product has at most 106 bits), so a cancellation of the
    // leading bits is exact; further down the sum keeps at least bit 124, and the sticky bit
    // stands for whatever was shifted out.
    Operand& big = product.exponent >= addend.exponent ? product : addend;
    Operand& small = product.exponent >= addend.exponent ? addend : product;
    const Wide aligned = shift_right_sticky(small.magnitude, big.exponent - small.exponent);
    if (big.negative == small.negative) {
        return rounded(big.negative, add(big.magnitude, aligned), big.exponent);
    }
    if (less(big.magnitude, aligned)) {
        return rounded(small.negative, subtract(aligned, big.magnitude), big.exponent);
    }
    const Wide difference = subtract(big.magnitude, aligned);
    if (difference.hi == 0 && difference.lo == 0) return 0.0;  // exact cancellation: +0
    return rounded(big.negative, difference, big.exponent);
}
