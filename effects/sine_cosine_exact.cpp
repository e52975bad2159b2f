// Ziv's strategy carried to the end: the value is computed in fixed point with P fraction bits
// and a bound on its error (its budget, step by step, in docs/sine-cosine-error.md), and P doubles
// until every value within the bound rounds to the same double. sin and cos of a nonzero double are
// transcendental, so never a midpoint between doubles, and the loop ends; the hardest double
// arguments known need about 120 bits.
//
// The reduction is Payne and Hanek's: |x| = m 2^e with m an integer, and only the bits of 2/pi
// that can change (m 2^e 2/pi) mod 4 take part, so that the fraction comes out to P bits
// whatever the size of x. The sine or cosine of the fraction times pi/2 (at most pi/4, by
// symmetry) is then summed from its Taylor series.
#include "effects/sine_cosine_exact.h"

#include <cstdint>
#include <vector>

#include "effects/double_bits.h"
#include "effects/sine_cosine_constants.h"

namespace {

// A nonnegative number in fixed point: 32-bit words, least significant first, the last one the
// integer part; `frac` words of fraction.
using Fixed = std::vector<std::uint32_t>;

constexpr int max_fraction_words = 64;  // 2048 bits; two_over_pi_words covers that for any x

bool less(const Fixed& a, const Fixed& b) {
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i];
    }
    return false;
}

void add_to(Fixed& a, const Fixed& b) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        carry += static_cast<std::uint64_t>(a[i]) + b[i];
        a[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
}

// a - b, for a >= b.
Fixed minus(const Fixed& a, const Fixed& b) {
    Fixed d(a.size());
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::int64_t v = static_cast<std::int64_t>(a[i]) - b[i] - borrow;
        borrow = v < 0 ? 1 : 0;
        d[i] = static_cast<std::uint32_t>(v + (borrow << 32));
    }
    return d;
}

Fixed plus_small(Fixed a, std::uint32_t units) {
    Fixed b(a.size());
    b[0] = units;
    add_to(a, b);
    return a;
}

// a * b, truncated to the same fraction words (an error below one unit of the last word).
Fixed times(const Fixed& a, const Fixed& b) {
    const std::size_t n = a.size(), frac = n - 1;
    std::vector<std::uint32_t> product(2 * n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < n; ++j) {
            carry += static_cast<std::uint64_t>(a[i]) * b[j] + product[i + j];
            product[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        product[i + n] = static_cast<std::uint32_t>(carry);
    }
    return Fixed(product.begin() + static_cast<std::ptrdiff_t>(frac),
                 product.begin() + static_cast<std::ptrdiff_t>(frac + n));
}

// a / d, truncated.
void divide(Fixed& a, std::uint32_t d) {
    std::uint64_t rest = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const std::uint64_t current = rest << 32 | a[i];
        a[i] = static_cast<std::uint32_t>(current / d);
        rest = current % d;
    }
}

bool bit(const Fixed& a, long i) {
    return i >= 0 && (a[static_cast<std::size_t>(i / 32)] >> (i % 32) & 1) != 0;
}

// The nearest double to a (ties to even); 0 when a is too small to matter here.
double nearest_double(const Fixed& a) {
    const long frac_bits = 32 * static_cast<long>(a.size() - 1);
    long top = 32 * static_cast<long>(a.size()) - 1;
    while (top >= 0 && !bit(a, top)) --top;
    if (top - frac_bits < -1000) return 0;  // (a double's sine is never this small)
    std::uint64_t mantissa = 0;
    for (long i = top; i > top - 53; --i) mantissa = mantissa << 1 | (bit(a, i) ? 1 : 0);
    bool below = false;  // any bit under the half
    for (long i = top - 54; i >= 0 && !below; --i) below = bit(a, i);
    if (bit(a, top - 53) && (below || (mantissa & 1) != 0)) ++mantissa;
    if (mantissa >> 53 != 0) mantissa >>= 1, ++top;
    const auto exponent = static_cast<std::uint64_t>(top - frac_bits + 1023);
    return double_of(exponent << 52 | (mantissa & 0xFFFFFFFFFFFFF));
}

// (|x| 2/pi) mod 4 in fixed point, truncated: the quadrant (its integer part) and the
// fraction. The error is below 2^-P (1 + 2^-64).
Fixed reduce(double ax, std::size_t frac, int& quadrant) {
    const std::uint64_t u = bits_of(ax);
    const int biased = static_cast<int>(u >> 52);
    const std::uint64_t m = biased == 0 ? u : (u & 0xFFFFFFFFFFFFF) | 1ull << 52;
    const int e = (biased == 0 ? 1 : biased) - 1075;  // |x| = m 2^e
    // Word t of 2/pi weighs 2^(-32(t + 1)); with m 2^e, the words before `first` only add
    // multiples of 4. The words up to `last` leave more than P + 64 bits under the point
    // after the multiplication by m (< 2^53), so what is left out is below 2^-(P + 64).
    const int first = e >= 2 ? (e - 2) / 32 : 0;
    const long wanted = 32 * static_cast<long>(frac) + 64 + 53 + e;
    const int last = static_cast<int>((wanted + 31) / 32) - 1;
    const int count = last - first + 1;
    // z = m times the words first..last as one integer (least significant word first).
    std::vector<std::uint32_t> z(static_cast<std::size_t>(count) + 2, 0);
    const std::uint32_t m_words[2] = {static_cast<std::uint32_t>(m),
                                      static_cast<std::uint32_t>(m >> 32)};
    for (int h = 0; h < 2; ++h) {
        std::uint64_t carry = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t w = two_over_pi_words[last - i];
            const auto k = static_cast<std::size_t>(i + h);
            carry += static_cast<std::uint64_t>(m_words[h]) * w + z[k];
            z[k] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        for (auto k = static_cast<std::size_t>(count + h); carry != 0; ++k) {
            carry += z[k];
            z[k] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
    }
    // z carries 32 (last + 1) - e bits under the point; keep P of them and two above.
    const long shift = 32 * static_cast<long>(last + 1) - e - 32 * static_cast<long>(frac);
    Fixed f(frac + 1, 0);
    for (std::size_t i = 0; i < f.size(); ++i) {
        for (int b = 0; b < 32; ++b) {
            const long source = shift + 32 * static_cast<long>(i) + b;
            if (source < 32 * static_cast<long>(z.size()) &&
                (z[static_cast<std::size_t>(source / 32)] >> (source % 32) & 1) != 0) {
                f[i] |= 1u << b;
            }
        }
    }
    quadrant = static_cast<int>(f[frac] & 3);
    f[frac] = 0;
    return f;
}

// The Taylor series of sin r (odd) or cos r (even), 0 <= r <= pi/4 (1 + 2^-60): every partial
// sum is then positive. The error is below (2 terms + 2) units; `error_units` gets it.
Fixed taylor(const Fixed& r, bool cosine, std::uint32_t& error_units) {
    const std::size_t n = r.size();
    const Fixed r2 = times(r, r);
    Fixed term(n, 0);
    if (cosine) {
        term[n - 1] = 1;
    } else {
        term = r;
    }
    Fixed positive = term, negative(n, 0);
    std::uint32_t k = cosine ? 0 : 1, terms = 0;
    for (bool odd = true;; odd = !odd) {
        term = times(term, r2);
        divide(term, (k + 1) * (k + 2));
        k += 2;
        ++terms;
        bool zero = true;
        for (const std::uint32_t w : term) zero = zero && w == 0;
        if (zero) break;
        add_to(odd ? negative : positive, term);
    }
    // Each term carries at most 2 units (its own truncations, and 0.62 times the previous
    // term's error); the series left out is below the first term computed as 0, itself < 2.
    error_units = 2 * terms + 2;
    return less(positive, negative) ? Fixed(n, 0) : minus(positive, negative);
}

}  // namespace

double exact_sine_cosine(double x, bool cosine) {
    const bool negative_x = x < 0;
    const double ax = negative_x ? -x : x;
    double result = 0;
    for (std::size_t frac = 4; frac <= max_fraction_words; frac *= 2) {
        int quadrant = 0;
        Fixed f = reduce(ax, frac, quadrant);
        // The value is sin(q pi/2 + f pi/2) (cos x = sin(x + pi/2)): +sin, +cos, -sin, -cos
        // of f pi/2 by quadrant, and past f = 1/2 the other function of (1 - f) pi/2.
        if (cosine) quadrant = (quadrant + 1) & 3;
        bool use_cosine = (quadrant & 1) != 0;
        const bool negative = (quadrant & 2) != 0;
        Fixed half(frac + 1, 0);
        half[frac - 1] = 0x80000000;
        if (less(half, f)) {
            Fixed one(frac + 1, 0);
            one[frac] = 1;
            f = minus(one, f);
            use_cosine = !use_cosine;
        }
        Fixed half_pi(frac + 1);
        for (std::size_t i = 0; i <= frac; ++i) half_pi[i] = half_pi_words[frac - i];
        // r = f pi/2: f's error times pi/2, pi/2's truncation and the product's: < 3.1 units.
        const Fixed r = times(f, half_pi);
        std::uint32_t units = 0;
        const Fixed v = taylor(r, use_cosine, units);
        units += 4;
        Fixed low(frac + 1, 0);
        low[0] = units;
        if (!less(low, v)) continue;  // the value's sign is not settled yet
        const double below = nearest_double(minus(v, low));
        const double above = nearest_double(plus_small(v, units));
        if (below != 0 && below == above) {
            result = below;
            if (negative) result = -result;
            break;
        }
        result = below;  // (never reached with the bits kept: no double needs 2048 of them)
        if (negative) result = -result;
    }
    return negative_x && !cosine ? -result : result;
}
