// Correct rounding after Ziv: a quick evaluation to about 2^-67 relative, with a bound on its
// error worked out term by term (docs/sine-cosine-error.md); when every value within the bound
// rounds to the same double, that double is the answer, and otherwise (about one call in 10^4) the
// exact evaluation decides.
//
// The quick evaluation, for |x| < 2^20:
// - x = k pi/2 + r with |r| <= pi/4, r as a sum of two doubles: pi/2 is split Cody and Waite's
//   way into three parts of 33 bits, whose products with k are exact, and a fourth (the
//   constants file says how close their sum is to pi/2).
// - r = a + b with a = i/256 the nearest point of a table of sin a and cos a (each as two
//   doubles), |b| <= 1/512, and sin(a + b) = sin a + cos a b + sin a (cos b - 1) +
//   cos a (sin b - b) (cos(a + b) likewise): the first two terms in two-double arithmetic (the
//   exact product by Veltkamp's splitting), the last two, below 2^-18 of the result, from their
//   Taylor series in plain double.
// Every step is an IEEE double +, -, * rounded to nearest, so the result does not depend on
// whether the compiler or the processor could fuse a multiply and an add (the build forbids
// it).
#include "effects/sine_cosine.h"

#include <atomic>
#include <cstdint>

#include "effects/double_bits.h"
#include "effects/sine_cosine_constants.h"
#include "effects/sine_cosine_exact.h"

namespace {

std::atomic<long> exact_evaluations{0};

// The quick path's pieces, inlined whatever the optimiser's judgement: passing its pairs
// through memory would cost more than the arithmetic.
#define ALWAYS_INLINE [[gnu::always_inline]] inline

// A value as the sum of two doubles, hi = RN(hi + lo).
struct Pair {
    double hi, lo;
};

// Knuth's two-sum: a + b exactly.
ALWAYS_INLINE Pair two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Dekker's fast two-sum, for |a| >= |b| (or a = 0).
ALWAYS_INLINE Pair fast_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// Veltkamp's splitting: a = hi + lo with 26 and 27 significant bits.
ALWAYS_INLINE Pair split(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// The error bounds, worked out term by term in docs/sine-cosine-error.md
// (tools/developer/sine_cosine_error_budget.py computes its figures):
// - the kernel's largest relative error: its roundings and the series it cuts add up to at most
//   2^-67.39 of the result, taken with a margin of 2.6;
constexpr double kernel_error = 0x1p-66;
// - the reduction's absolute error in units of |r.hi| (2^-106 by the budget) and of k, for its
//   roundings (2^-118.74 k by the budget, counting those that r.lo brings into the kernel) and
//   what the four parts of pi/2 miss of it.
constexpr double reduction_error_per_r = 0x1p-104;
constexpr double reduction_error_per_k = 0x1p-118 + reduction_pi_error;
// Below this, the quick reduction's products with k are exact.
constexpr double quick_limit = 0x1p20;
// Added to a double below 2^51 in magnitude, rounds it to an integer, which the low bits of the
// sum then hold in two's complement.
constexpr double round_to_integer = 0x1.8p52;

ALWAYS_INLINE std::uint64_t sign_bit(double d) {
    return bits_of(d) & 0x8000000000000000;
}

// |d|, on the bits: a branch on the sign of a rounding error would be mispredicted half the time.
ALWAYS_INLINE double magnitude(double d) {
    return double_of(bits_of(d) & 0x7FFFFFFFFFFFFFFF);
}

ALWAYS_INLINE double flip_sign(double d, std::uint64_t sign) {
    return double_of(bits_of(d) ^ sign);
}

// x - k pi/2 for 0 <= x < 2^20, k (returned in `k`) the nearest integer to x 2/pi; r.lo is
// not normalised, but |r.lo| < 2^-52 |r.hi| + 2^-48. The error is below `error`.
ALWAYS_INLINE Pair reduce(double x, std::uint32_t& k, double& error) {
    const double shifted = x * two_over_pi_double + round_to_integer;
    k = static_cast<std::uint32_t>(bits_of(shifted));
    const double kd = shifted - round_to_integer;
    // x and k part1 are within a factor of 2 (or both below 1): the difference is exact, and
    // so are k part2 and k part3.
    const double t = x - kd * half_pi_part1;
    const double tail = kd * half_pi_part3 + kd * half_pi_part4;
    const Pair s = two_sum(t, -(kd * half_pi_part2));
    const Pair r = {s.hi, s.lo - tail};
    error = magnitude(r.hi) * reduction_error_per_r + kd * reduction_error_per_k;
    return r;
}

// What f(a + b) needs of b = r - a, whichever function f is.
struct Offset {
    double bh;             // r.hi - a, exact
    double head, rest;     // bh = head + (bh - head), head of 26 bits; rest = (bh - head) + r.lo
    double lo;             // r.lo
    double cos_b_minus_1;  // from their Taylor series, in plain double
    double sin_b_minus_b;
};

// f(a + b) = f(a) + g(a) b + f(a) (cos b - 1) + g(a) (sin b - b), where g = f'. g(a) b is
// g.head head (exact: 26 bits by 26) + g.tail head (exact: 27 by 26) + g.hi rest + g.lo bh, and
// |f(a)| >= |g.head head| (f(a) >= sin(1/256) > |b|, or f(a) = 0 and g(a) = 1), so that the
// first sum needs only Dekker's fast two-sum.
ALWAYS_INLINE Pair evaluate(double f_hi, double f_lo, double g_hi, double g_lo, const Offset& b) {
    const Pair g = split(g_hi);
    const double g_head = g.hi, g_tail = g.lo;
    const Pair s = fast_two_sum(f_hi, g_head * b.head);
    const double small = f_hi * b.cos_b_minus_1 + g_hi * b.sin_b_minus_b;
    const double rest = (((f_lo + g_tail * b.head) + g_hi * b.rest) + g_lo * b.bh) + small;
    return fast_two_sum(s.hi, s.lo + rest);
}

// The table point nearest to r.hi (its index, possibly negative) and the offset from it.
ALWAYS_INLINE Offset offset_from_table(Pair r, std::int32_t& index) {
    // Rounds r.hi to a multiple of 1/256, whose numerator the low bits of `shifted` hold.
    const double shifted = r.hi + round_to_integer / sine_table_steps;
    index = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_of(shifted)));
    const double a = shifted - round_to_integer / sine_table_steps;
    Offset b;
    b.bh = r.hi - a;
    b.lo = r.lo;
    b.head = split(b.bh).hi;
    b.rest = (b.bh - b.head) + r.lo;
    const double d = b.bh + r.lo;
    const double d2 = d * d;
    b.cos_b_minus_1 = d2 * (-0.5 + d2 * (inverse_factorial4 - d2 * inverse_factorial6));
    b.sin_b_minus_b =
        d * d2 * (-inverse_factorial3 + d2 * (inverse_factorial5 - d2 * inverse_factorial7));
    return b;
}

constexpr double plus_or_minus[2] = {1.0, -1.0};

// f(r) for f = sin (cosine = 0) or cos (cosine = 1), |r| <= pi/4 (1 + 2^-29), r = r.hi + r.lo,
// without a branch on the function or the signs: the table row holds sin then cos, the
// multiplications by +-1 are exact, sin(-a) = -sin a, and cos' = -sin.
ALWAYS_INLINE Pair kernel(Pair r, std::uint32_t cosine) {
    std::int32_t index = 0;
    const Offset b = offset_from_table(r, index);
    const std::uint32_t negative_a = index < 0 ? 1 : 0;
    const double* f = sine_table[negative_a != 0 ? -index : index] + 2 * cosine;
    const double* g = sine_table[negative_a != 0 ? -index : index] + 2 - 2 * cosine;
    const double f_sign = plus_or_minus[negative_a & (cosine ^ 1)];
    const double g_sign = plus_or_minus[cosine & (negative_a ^ 1)];
    return evaluate(f[0] * f_sign, f[1] * f_sign, g[0] * g_sign, g[1] * g_sign, b);
}

// Whether every value within `error` of y.hi + y.lo rounds to y.hi: y.lo and the error stay
// under half the gap to either neighbour (a quarter of y.hi's ulp below a power of two, to be
// safe on both sides). y.hi is a normal number here.
ALWAYS_INLINE bool settled(Pair y, double error) {
    const std::uint64_t size = bits_of(y.hi) & 0x7FFFFFFFFFFFFFFF;
    const std::uint64_t exponent = size >> 52;
    const bool power_of_two = (size & 0xFFFFFFFFFFFFF) == 0;
    const double half_gap = double_of((exponent - (power_of_two ? 54 : 53)) << 52);
    const double reach = magnitude(y.lo) + error;
    // The sum rounds by at most a relative 2^-53; the margin covers it.
    return reach < half_gap - half_gap * 0x1p-50;
}

// Whether x is left to the exact evaluation from the start: beyond the quick reduction, or
// infinite or NaN.
bool beyond_quick(double ax) {
    return !(ax < quick_limit);
}

double beyond(double x, bool cosine) {
    if (x - x != 0) return x - x;  // infinity or NaN: NaN
    exact_evaluations.fetch_add(1, std::memory_order_relaxed);
    return exact_sine_cosine(x, cosine);
}

// |x| < 2^-27: sin x = x - x^3/6 and cos x = 1 - x^2/2 are nearer to x and 1 than half the gap
// to the next double (also for the signed zeros and the subnormals).
constexpr double tiny = 0x1p-27;

// sin x = sin(k pi/2 + r) and cos x = sin((k + 1) pi/2 + r): with the quadrant q = k or k + 1,
// y is sin r (q even) or cos r (q odd), negated when q & 2 (and for the sine of a negative x,
// reduced as |x|): the sign bit to give y.
ALWAYS_INLINE std::uint64_t sign_of_value(double x, bool cosine, std::uint32_t quadrant) {
    const std::uint64_t negative = static_cast<std::uint64_t>(quadrant & 2) << 62;
    return cosine ? negative : negative ^ sign_bit(x);
}

// The bound on |y - f(r)|: the reduction's error (sin and cos change by at most the change of
// r) and the kernel's.
ALWAYS_INLINE double error_bound(Pair y, double reduction_error) {
    return reduction_error + magnitude(y.hi) * kernel_error;
}

// The double y rounds to, when the error bound settles it, else the exact evaluation's.
ALWAYS_INLINE double finish(double x, bool cosine, std::uint32_t quadrant, Pair y,
                            double reduction_error) {
    if (!settled(y, error_bound(y, reduction_error))) {
        exact_evaluations.fetch_add(1, std::memory_order_relaxed);
        return exact_sine_cosine(x, cosine);
    }
    return flip_sign(y.hi, sign_of_value(x, cosine, quadrant));
}

ALWAYS_INLINE double sine_cosine(double x, bool cosine) {
    const double ax = magnitude(x);
    if (beyond_quick(ax)) return beyond(x, cosine);
    if (ax < tiny) return cosine ? 1.0 : x;
    std::uint32_t k = 0;
    double reduction_error = 0;
    const Pair r = reduce(ax, k, reduction_error);
    const std::uint32_t quadrant = k + (cosine ? 1 : 0);
    return finish(x, cosine, quadrant, kernel(r, quadrant & 1), reduction_error);
}

#undef ALWAYS_INLINE

}  // namespace

double show_sin(double x) {
    return sine_cosine(x, false);
}

double show_cos(double x) {
    return sine_cosine(x, true);
}

void show_sin_cos(double x, double& sine, double& cosine) {
    const double ax = magnitude(x);
    if (beyond_quick(ax) || ax < tiny) {
        sine = show_sin(x);
        cosine = show_cos(x);
        return;
    }
    std::uint32_t k = 0;
    double reduction_error = 0;
    const Pair r = reduce(ax, k, reduction_error);
    const Pair values[2] = {kernel(r, 0), kernel(r, 1)};  // sin r, cos r: one reduction and offset
    sine = finish(x, false, k, values[k & 1], reduction_error);
    cosine = finish(x, true, k + 1, values[(k + 1) & 1], reduction_error);
}

bool quick_sine_cosine(double x, bool cosine, double& hi, double& lo, double& bound) {
    const double ax = magnitude(x);
    if (beyond_quick(ax) || ax < tiny) return false;
    std::uint32_t k = 0;
    double reduction_error = 0;
    const Pair r = reduce(ax, k, reduction_error);
    const std::uint32_t quadrant = k + (cosine ? 1 : 0);
    const Pair y = kernel(r, quadrant & 1);
    const std::uint64_t sign = sign_of_value(x, cosine, quadrant);
    hi = flip_sign(y.hi, sign);
    lo = flip_sign(y.lo, sign);
    bound = error_bound(y, reduction_error);
    return true;
}

long sine_cosine_exact_evaluations() {
    return exact_evaluations.load(std::memory_order_relaxed);
}
