#include "effects/sine_cosine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "effects/double_bits.h"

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

// Whether std::sin and std::cos are the ones the show's were taken from: glibc on x86-64 runs
// its FMA copy when the processor has FMA and AVX2 (and its SSE2 copy, which differs in the
// last bit now and then, otherwise).
bool library_is_the_reference() {
#if defined(__GLIBC__) && defined(__x86_64__)
    return __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

TEST(FusedMultiplyAdd, RoundsOnceToNearestEven) {
    const double ulp = 0x1p-52;
    struct Case {
        double a, b, c, expected;
    } cases[] = {
        // (1 + u)(1 - u) - 1 = -u^2 exactly: the separately rounded product loses it.
        {1 + ulp, 1 - ulp, -1, -ulp * ulp},
        // The product's last quarter ulp, which a separate rounding drops.
        {1 + 0x1p-27, 1 + 0x1p-27, -1, 0x1p-26 + 0x1p-54},
        {1, 0x1p-53, 1, 1},                                       // a tie: to the even 1
        {3, 0x1p-53, 1, 1 + 2 * ulp},                             // a tie: to the even 1 + 2u
        {1 + ulp, 0x1p-53, 1, 1 + ulp},                           // just above a tie: up
        {3, 1.0 / 3, -1, -0x1p-54},                               // cancellation to 1 bit
        {0x1.0000001p0, 0x1.0000001p0, -0x1.0000002p0, 0x1p-56},  // exact leftover
        {2, 3, -6, 0},                                            // exact zero: +0
        {0x1p-600, 0x1p-500, 0x1p-1074, 0x1p-1074},               // tiny product lost
        {0x1p-537, 0x1p-537, 0, 0x1p-1074},                       // product to a subnormal
        {0x1p-538, 0x1.8p-537, 0, 0x1p-1074},                     // 0.75 of it: up
        {0x1p-538, 0x1p-537, 0, 0},                               // half of it: to even
        {0x1p1000, 0x1p100, 0, INFINITY},                         // overflow
        {0x1.fffffffffffffp1023, 2, -0x1.fffffffffffffp1023, 0x1.fffffffffffffp1023},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bits_of(fused_multiply_add(c.a, c.b, c.c)), bits_of(c.expected))
            << c.a << " * " << c.b << " + " << c.c;
    }
    EXPECT_EQ(bits_of(fused_multiply_add(2, 3, -6)),
              bits_of(0.0));  // +0, not -0
}

// Against glibc's fma, which rounds exactly (mingw-w64's does not), over random operands of
// every magnitude, near-cancellations, subnormal results and ties.
TEST(FusedMultiplyAdd, MatchesAnExactLibrary) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "no C library here whose fma is known to round exactly";
#endif
    Bits random{0x9E3779B97F4A7C15};
    long differ = 0;
    for (int i = 0; i < 600000; ++i) {
        double a, b, c;
        switch (i % 5) {
            case 0:
                a = double_of(random.next()), b = double_of(random.next()),
                c = double_of(random.next());
                break;
            case 1:
                a = random.with_exponent(1000, 1050), b = random.with_exponent(1000, 1050);
                c = double_of(bits_of(-a * b) + random.next() % 16 - 8);  // cancels nearly all
                break;
            case 2:
                a = random.with_exponent(0, 600), b = random.with_exponent(0, 600),
                c = random.with_exponent(0, 100);
                break;
            case 3:  // short significands, so that exact halves occur
                a = double_of((random.next() & 0x800FF00000000000) | (1023 + random.next() % 8)
                                                                         << 52);
                b = double_of((random.next() & 0x800FF00000000000) | (1023 + random.next() % 8)
                                                                         << 52);
                c = double_of((random.next() & 0x800FFFF000000000) | (963 + random.next() % 70)
                                                                         << 52);
                break;
            default:
                a = random.with_exponent(1015, 1030), b = random.with_exponent(1015, 1030),
                c = random.with_exponent(960, 1080);
        }
        const double got = fused_multiply_add(a, b, c), want = std::fma(a, b, c);
        if (bits_of(got) != bits_of(want) && !(std::isnan(got) && std::isnan(want))) {
            if (++differ <= 5)
                ADD_FAILURE() << std::hexfloat << a << " * " << b << " + " << c << ": " << got
                              << ", not " << want;
        }
    }
    EXPECT_EQ(differ, 0);
}

// Every value the show can ask for, summed up in one digest of their bits: the figure is that
// of glibc 2.36's FMA copy (Debian 12, x86-64), and it must come out so on every system, with
// the processor's multiply-add and without it.
TEST(ShowSineCosine, GiveTheReferenceResultsForEveryShowArgument) {
    const bool compare = library_is_the_reference();
    for (const bool software : {false, true}) {
        software_fma_only = software;
        std::uint64_t digest = 0xcbf29ce484222325;  // FNV-1a over the results' bytes
        long count = 0, differ = 0;
        for_each_show_argument([&](double x, bool cosine) {
            const double y = cosine ? show_cos(x) : show_sin(x);
            ++count;
            for (std::uint64_t u = bits_of(y), k = 0; k < 8; ++k, u >>= 8) {
                digest = (digest ^ (u & 0xFF)) * 0x100000001b3;
            }
            if (compare && bits_of(y) != bits_of(cosine ? std::cos(x) : std::sin(x))) {
                ++differ;
            }
        });
        EXPECT_EQ(count, 8111253);
        EXPECT_EQ(digest, 0x32adbb1cbc0006c5u) << "software multiply-add only: " << software;
        EXPECT_EQ(differ, 0) << "arguments where the C library's result differs";
    }
    software_fma_only = false;
}

// Against the C library itself where it is the reference, over arguments of every range the
// two functions treat apart, up to the largest.
TEST(ShowSineCosine, MatchTheReferenceLibraryEverywhere) {
    if (!library_is_the_reference()) {
        GTEST_SKIP() << "the C library here is not glibc's FMA copy of sin and cos";
    }
    Bits random{0x2545F4914F6CDD1D};
    const struct {
        const char* name;
        std::function<double()> argument;
    } ranges[] = {
        {"[0, 1)", [&] { return random.unit(); }},
        {"[0, 3)", [&] { return random.unit() * 3; }},
        {"[0, 6000)", [&] { return random.unit() * 6000; }},
        {"[0, 1e8)", [&] { return random.unit() * 1e8; }},
        {"any bits", [&] { return double_of(random.next()); }},
    };
    for (const auto& range : ranges) {
        long differ = 0;
        for (int i = 0; i < 100000; ++i) {
            const double x = (i & 1) != 0 ? -range.argument() : range.argument();
            const double s = show_sin(x), c = show_cos(x);
            const bool sin_same =
                bits_of(s) == bits_of(std::sin(x)) || (std::isnan(s) && std::isnan(std::sin(x)));
            const bool cos_same =
                bits_of(c) == bits_of(std::cos(x)) || (std::isnan(c) && std::isnan(std::cos(x)));
            if (!sin_same || !cos_same) {
                if (++differ <= 3) ADD_FAILURE() << range.name << ": x = " << std::hexfloat << x;
            }
        }
        EXPECT_EQ(differ, 0) << range.name;
    }
}

}  // namespace
