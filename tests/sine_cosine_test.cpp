#include "effects/sine_cosine.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>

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
