#include "effects/sine_cosine.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "effects/double_bits.h"
#include "tests/sine_digest/show_arguments.h"

namespace {

// A fixed stream of pseudo-random bits (xorshift64), the same on every run and system.
struct Bits {
    std::uint64_t state;
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }  // [0, 1)
    // A double of random sign and significand with a biased exponent in [low, high].
    double with_exponent(int low, int high) {
        const auto exponent = static_cast<std::uint64_t>(
            low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1)));
        return double_of((next() & 0x800FFFFFFFFFFFFF) | exponent << 52);
    }
};

// The oracle: sin x or cos x rounded to the nearest double by MPFR.
double oracle(double x, bool cosine) {
    static thread_local struct Value {
        mpfr_t v;
        Value() { mpfr_init2(v, 53); }
        ~Value() { mpfr_clear(v); }
    } value;
    mpfr_set_d(value.v, x, MPFR_RNDN);  // exact: 53 bits hold any double
    if (cosine) {
        mpfr_cos(value.v, value.v, MPFR_RNDN);
    } else {
        mpfr_sin(value.v, value.v, MPFR_RNDN);
    }
    return mpfr_get_d(value.v, MPFR_RNDN);
}

// Compares both functions with the oracle over `arguments`, reporting the first few misses.
long differences(const char* what, const std::function<void(std::function<void(double)>)>& each) {
    long differ = 0;
    each([&](double x) {
        for (const bool cosine : {false, true}) {
            const double got = cosine ? show_cos(x) : show_sin(x), want = oracle(x, cosine);
            const bool same =
                bits_of(got) == bits_of(want) || (std::isnan(got) && std::isnan(want));
            if (!same && ++differ <= 5) {
                ADD_FAILURE() << what << ": " << (cosine ? "cos " : "sin ") << std::hexfloat << x
                              << " gave " << got << ", not " << want;
            }
        }
    });
    return differ;
}

// Every value the show can ask for, against the oracle, summed up in one digest of their bits
// that any other build of the functions must reproduce.
TEST(ShowSineCosine, AreCorrectlyRoundedOnEveryShowArgument) {
    ShowResultsDigest results;
    long differ = 0;
    const long exact_before = sine_cosine_exact_evaluations();
    for_each_show_argument([&](double x, bool cosine) {
        const double y = cosine ? show_cos(x) : show_sin(x);
        results.add(y);
        if (bits_of(y) != bits_of(oracle(x, cosine)) && ++differ <= 5) {
            ADD_FAILURE() << (cosine ? "cos " : "sin ") << std::hexfloat << x;
        }
    });
    // (The enumeration's own sines of the plasma count too: 25,000 of the calls.)
    std::printf("show arguments: %ld, decided by the exact evaluation: %ld\n", results.count,
                sine_cosine_exact_evaluations() - exact_before);
    EXPECT_EQ(results.count, 8111253);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(results.digest, 0x02d0d335b15264e4u);
}

// Random arguments over each range the reduction treats apart: none (below pi/4), the quick
// one with k exact below 2^20, the exact one above, up to the largest doubles.
TEST(ShowSineCosine, AreCorrectlyRoundedAcrossTheRanges) {
    Bits random{0x2545F4914F6CDD1D};
    const struct {
        const char* name;
        std::function<double()> argument;
    } ranges[] = {
        {"[2^-30, 2^-20)", [&] { return random.with_exponent(1023 - 30, 1023 - 21); }},
        {"[0, pi/4)", [&] { return random.unit() * 0.785398; }},
        {"[0, 3300)", [&] { return random.unit() * 3300; }},
        {"[2^19, 2^21), around the quick limit", [&] { return random.with_exponent(1042, 1043); }},
        {"[2^21, 2^100)", [&] { return random.with_exponent(1044, 1122); }},
        {"[2^100, the largest]", [&] { return random.with_exponent(1123, 2046); }},
        {"any bits", [&] { return double_of(random.next()); }},
    };
    for (const auto& range : ranges) {
        EXPECT_EQ(differences(range.name,
                              [&](const std::function<void(double)>& visit) {
                                  for (int i = 0; i < 100000; ++i) {
                                      const double x = range.argument();
                                      visit((i & 1) != 0 ? -x : x);
                                  }
                              }),
                  0)
            << range.name;
    }
}

// Hard cases built on purpose: for x = 2^-k (1 + j 2^-52), sin x = x - F ulp(x) and
// cos x = 1 - F 2^-53 with F growing slowly and smoothly in j, so that bisection finds the j
// where F crosses a midpoint n + 1/2 between two doubles: there the value lies within about
// 2^-(2k) ulp of the midpoint, and only the exact evaluation can round it. Each must be declined
// by the quick evaluation's rounding test and come out as MPFR's.
TEST(ShowSineCosine, RoundNearMidpointsTheHardWay) {
    mpfr_t x, f, target;
    mpfr_inits2(300, x, f, target, static_cast<mpfr_ptr>(nullptr));
    // F for the double 2^-k (1 + j 2^-52), into f.
    const auto compute_f = [&](bool cosine, int k, std::uint64_t j) {
        mpfr_set_d(x, std::ldexp(1.0 + static_cast<double>(j) * 0x1p-52, -k), MPFR_RNDN);
        if (cosine) {
            mpfr_cos(f, x, MPFR_RNDN);
            mpfr_ui_sub(f, 1, f, MPFR_RNDN);
            mpfr_mul_2si(f, f, 53, MPFR_RNDN);
        } else {
            mpfr_sin(f, x, MPFR_RNDN);
            mpfr_sub(f, x, f, MPFR_RNDN);
            mpfr_mul_2si(f, f, 52 + k, MPFR_RNDN);
        }
    };
    long cases = 0, declined = 0, differ = 0;
    double easiest = 1000, hardest = 0;
    for (const bool cosine : {false, true}) {
        for (int k = 8; k <= (cosine ? 26 : 25); ++k) {
            // From j = 2^50 on, sin x stays in x's binade (cos x above 1/2), and F rises with j.
            std::uint64_t low = 1ull << 50, high = (1ull << 52) - 1;
            compute_f(cosine, k, low);
            mpfr_add_d(target, f, 0.5, MPFR_RNDN);
            mpfr_floor(target, target);
            mpfr_add_d(target, target, 0.5, MPFR_RNDN);  // the first midpoint above F(low)
            while (high - low > 1) {
                const std::uint64_t middle = low + (high - low) / 2;
                compute_f(cosine, k, middle);
                (mpfr_cmp(f, target) < 0 ? low : high) = middle;
            }
            // The nearer of the two doubles on either side of the crossing.
            double bits = 0;
            std::uint64_t nearest = low;
            for (const std::uint64_t j : {low, high}) {
                compute_f(cosine, k, j);
                mpfr_sub(f, f, target, MPFR_RNDN);
                const double b = -std::log2(std::fabs(mpfr_get_d(f, MPFR_RNDN)));
                if (b > bits) bits = b, nearest = j;
            }
            easiest = std::min(easiest, bits);
            hardest = std::max(hardest, bits);
            const double arg = std::ldexp(1.0 + static_cast<double>(nearest) * 0x1p-52, -k);
            const long before = sine_cosine_exact_evaluations();
            const double got = cosine ? show_cos(arg) : show_sin(arg);
            declined += sine_cosine_exact_evaluations() - before;
            ++cases;
            if (bits_of(got) != bits_of(oracle(arg, cosine)) && ++differ <= 5) {
                ADD_FAILURE() << (cosine ? "cos " : "sin ") << std::hexfloat << arg;
            }
        }
    }
    mpfr_clears(x, f, target, static_cast<mpfr_ptr>(nullptr));
    std::printf("hard cases: %ld, from 2^-%.1f to 2^-%.1f ulp off a midpoint\n", cases, easiest,
                hardest);
    EXPECT_GT(easiest, 14) << "the construction no longer finds hard cases";
    EXPECT_EQ(declined, cases);
    EXPECT_EQ(differ, 0);
}

// The quick evaluation's own error, against MPFR at 320 bits, over the arguments hardest for
// each of its steps: the doubles nearest to k pi/2 (a tiny r, whose reduction error is all
// there is of it), the r just past a midpoint between table points (the largest offset b from
// the table, where the kernel's error peaks: r = 1/512, where it is 3/512 of sin(1/256)'s size,
// above all), and random ones. Each stays within the bound its rounding test trusts, and within
// the bound docs/sine-cosine-error.md states, |y| 2^-66 + |r| 2^-104 + k (2^-118 + 2^-159),
// worked out here from x alone; where the reduction's terms do not count, the kernel's relative
// error stays below its budget, 2^-67.39.
TEST(ShowSineCosine, QuickEvaluationStaysWithinItsStatedErrorBound) {
    mpfr_t half_pi, t, exact;
    mpfr_inits2(320, half_pi, t, exact, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(half_pi, MPFR_RNDN);
    mpfr_div_2ui(half_pi, half_pi, 1, MPFR_RNDN);

    std::vector<double> arguments;
    // Every k below the quick limit, the double nearest k pi/2: the 400 nearest, with the two
    // doubles on either side of each.
    constexpr long last_k = 667544;                  // 2^20 2/pi, rounded
    std::vector<std::pair<double, double>> nearest;  // |x - k pi/2|, x
    for (long k = 1; k <= last_k; ++k) {
        mpfr_mul_ui(t, half_pi, static_cast<unsigned long>(k), MPFR_RNDN);
        const double x = mpfr_get_d(t, MPFR_RNDN);
        mpfr_sub_d(t, t, x, MPFR_RNDN);
        nearest.emplace_back(std::fabs(mpfr_get_d(t, MPFR_RNDN)) / x, x);
    }
    std::partial_sort(nearest.begin(), nearest.begin() + 400, nearest.end());
    for (int n = 0; n < 400; ++n) {
        double x = nearest[static_cast<std::size_t>(n)].second;
        for (int step = 0; step < 2; ++step) x = std::nextafter(x, 0.0);
        for (int step = 0; step < 5; ++step, x = std::nextafter(x, INFINITY))
            arguments.push_back(x);
    }
    // r on either side of (i + 1/2)/256, at k = 0 and at some larger k.
    for (const long k : {0L, 1L, 2L, 3L, 1000L, 65536L, 400000L, last_k - 1}) {
        for (int i = 0; i <= 201; ++i) {
            for (const double side : {-0x1p-30, -0x1p-40, 0x1p-40, 0x1p-30}) {
                mpfr_mul_ui(t, half_pi, static_cast<unsigned long>(k), MPFR_RNDN);
                mpfr_add_d(t, t, (i + 0.5) / 256 + side, MPFR_RNDN);
                arguments.push_back(mpfr_get_d(t, MPFR_RNDN));
            }
        }
    }
    Bits random{0x9E3779B97F4A7C15};
    for (int n = 0; n < 20000; ++n) arguments.push_back(random.with_exponent(1023 - 27, 1042));
    for (int n = 0; n < 20000; ++n) arguments.push_back(random.unit() * 0x1p20);

    long measured = 0, beyond_bound = 0, beyond_stated = 0;
    double worst_of_stated = 0, worst_kernel = 0, worst_relative = 0;
    for (const double argument : arguments) {
        for (const double x : {argument, -argument}) {
            for (const bool cosine : {false, true}) {
                double hi = 0, lo = 0, bound = 0;
                if (!quick_sine_cosine(x, cosine, hi, lo, bound)) continue;
                ++measured;
                mpfr_set_d(t, x, MPFR_RNDN);
                if (cosine) {
                    mpfr_cos(exact, t, MPFR_RNDN);
                } else {
                    mpfr_sin(exact, t, MPFR_RNDN);
                }
                const double size = std::fabs(mpfr_get_d(exact, MPFR_RNDN));
                mpfr_sub_d(exact, exact, hi, MPFR_RNDN);
                mpfr_sub_d(exact, exact, lo, MPFR_RNDN);
                const double error = std::fabs(mpfr_get_d(exact, MPFR_RNDN));
                // k and r of |x| from MPFR: the nearest multiple of pi/2.
                mpfr_set_d(t, std::fabs(x), MPFR_RNDN);
                mpfr_div(t, t, half_pi, MPFR_RNDN);
                mpfr_round(t, t);
                const double k = mpfr_get_d(t, MPFR_RNDN);
                mpfr_mul(t, t, half_pi, MPFR_RNDN);
                mpfr_sub_d(t, t, std::fabs(x), MPFR_RNDN);
                const double r = std::fabs(mpfr_get_d(t, MPFR_RNDN));
                const double reduction_part = r * 0x1p-104 + k * (0x1p-118 + 0x1p-159);
                const double stated = size * 0x1p-66 + reduction_part;
                if (error > bound && ++beyond_bound <= 5) {
                    ADD_FAILURE() << (cosine ? "cos " : "sin ") << std::hexfloat << x << ": error "
                                  << error << " beyond the bound " << bound;
                }
                if (error > stated && ++beyond_stated <= 5) {
                    ADD_FAILURE() << (cosine ? "cos " : "sin ") << std::hexfloat << x << ": error "
                                  << error << " beyond the stated " << stated;
                }
                worst_of_stated = std::max(worst_of_stated, error / stated);
                worst_relative = std::max(worst_relative, error / size);
                if (reduction_part < size * 0x1p-90) {
                    worst_kernel = std::max(worst_kernel, error / size);
                }
            }
        }
    }
    mpfr_clears(half_pi, t, exact, static_cast<mpfr_ptr>(nullptr));
    std::printf(
        "quick evaluations measured: %ld; largest relative error 2^%.2f, where the "
        "kernel's alone counts 2^%.2f; largest error %.3f of the stated bound\n",
        measured, std::log2(worst_relative), std::log2(worst_kernel), worst_of_stated);
    EXPECT_GT(measured, 100000);
    EXPECT_EQ(beyond_bound, 0);
    EXPECT_EQ(beyond_stated, 0);
    EXPECT_LT(worst_kernel, 0x1.8p-68);  // 2^-67.39 = 1.52 2^-68
}

// Signed zeros, subnormals, the tiny arguments whose sine rounds to themselves and the edge of
// that range, the ends of the quick reduction, the largest double, infinities and NaN.
TEST(ShowSineCosine, SpecialValues) {
    const double cases[] = {0.0,
                            0x1p-1074,
                            0x1p-1022 - 0x1p-1074,
                            0x1p-1022,
                            0x1p-600,
                            0x1p-28,
                            0x1.fffffffffffffp-28,
                            0x1p-27,
                            0x1.0000000000001p-27,
                            0x1p-26,
                            0x1.6a09e667f3bcdp-26,
                            0x1.8p-25,
                            0x1p-24,
                            0x1.921fb54442d18p-1,
                            0x1.921fb54442d18p0,
                            0x1.921fb54442d18p1,
                            0x1.fffffffffffffp19,
                            0x1p20,
                            0x1.0000000000001p20,
                            0x1p53,
                            0x1.fffffffffffffp1023};
    for (const double c : cases) {
        for (const double x : {c, -c}) {
            EXPECT_EQ(bits_of(show_sin(x)), bits_of(oracle(x, false))) << std::hexfloat << x;
            EXPECT_EQ(bits_of(show_cos(x)), bits_of(oracle(x, true))) << std::hexfloat << x;
        }
    }
    EXPECT_EQ(bits_of(show_sin(-0.0)), bits_of(-0.0));
    EXPECT_EQ(bits_of(show_sin(-0x1p-1074)), bits_of(-0x1p-1074));
    for (const double x : {INFINITY, -INFINITY, NAN, -NAN}) {
        EXPECT_TRUE(std::isnan(show_sin(x))) << x;
        EXPECT_TRUE(std::isnan(show_cos(x))) << x;
    }
}

}  // namespace
