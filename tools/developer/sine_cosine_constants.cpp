// Prints effects/sine_cosine_constants.h: the constants of the show's sine and cosine, each the
// exact value rounded as its comment says, computed with MPFR at 4000 bits. Run by hand after
// changing what the functions need, then clang-format the file:
//   cmake --build build --target sine_cosine_constants &&
//   build/tools/developer/sine_cosine_constants > effects/sine_cosine_constants.h &&
//   clang-format -i effects/sine_cosine_constants.h
#include <mpfr.h>

#include <cstdio>
#include <initializer_list>

namespace {

constexpr mpfr_prec_t working_bits = 4000;
constexpr int table_steps = 256;    // the table's points are i / 256 ...
constexpr int table_entries = 203;  // ... for i up to just past pi/4 * 256 = 201.1
constexpr int two_over_pi_words = 100;
constexpr int pi_over_two_words = 66;

struct Big {
    mpfr_t v;
    Big() { mpfr_init2(v, working_bits); }
    ~Big() { mpfr_clear(v); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
};

// v rounded to nearest at `bits`, as a double (bits <= 53).
double rounded(const mpfr_t v, mpfr_prec_t bits) {
    mpfr_t r;
    mpfr_init2(r, bits);
    mpfr_set(r, v, MPFR_RNDN);
    const double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(r);
    return d;
}

// Prints v as the sum of two doubles: the nearest double and the nearest to what is left.
void print_double_double(const mpfr_t v) {
    Big rest;
    const double hi = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(rest.v, v, hi, MPFR_RNDN);
    std::printf("%a, %a", hi, mpfr_get_d(rest.v, MPFR_RNDN));
}

// Prints the first `count` 32-bit words of the binary fraction of v (0 <= v), from the word
// after the point on, truncated; with the integer part first when `with_integer`.
void print_words(const mpfr_t v, int count, bool with_integer) {
    Big scaled, word;
    mpfr_set(scaled.v, v, MPFR_RNDN);
    if (!with_integer) {
        mpfr_frac(scaled.v, scaled.v, MPFR_RNDN);
        mpfr_mul_2ui(scaled.v, scaled.v, 32, MPFR_RNDN);
    }
    for (int i = 0; i < count; ++i) {
        mpfr_floor(word.v, scaled.v);
        std::printf("0x%08lx,%s", mpfr_get_ui(word.v, MPFR_RNDN), i % 6 == 5 ? "\n" : " ");
        mpfr_sub(scaled.v, scaled.v, word.v, MPFR_RNDN);
        mpfr_mul_2ui(scaled.v, scaled.v, 32, MPFR_RNDN);
    }
    std::printf("\n");
}

}  // namespace

int main() {
    Big pi, half_pi, two_over_pi, part, rest, x, s, c;
    mpfr_const_pi(pi.v, MPFR_RNDN);
    mpfr_div_2ui(half_pi.v, pi.v, 1, MPFR_RNDN);
    mpfr_ui_div(two_over_pi.v, 2, pi.v, MPFR_RNDN);

    std::printf(
        "// The constants of the show's sine and cosine, printed by "
        "tools/developer/sine_cosine_constants.cpp\n"
        "// from MPFR at %d bits (do not edit: run the tool). Each is the exact value rounded "
        "to nearest as said.\n"
        "#pragma once\n\n#include <cstdint>\n\n",
        static_cast<int>(working_bits));

    std::printf("// 2/pi rounded to a double: only picks the nearest multiple of pi/2.\n");
    std::printf("constexpr double two_over_pi_double = %a;\n\n",
                mpfr_get_d(two_over_pi.v, MPFR_RNDN));

    // pi/2 = part1 + part2 + part3 + part4: the first three of 33 bits each (so that k times
    // each is exact for |k| < 2^20), the fourth the nearest double to what is left.
    std::printf(
        "// pi/2 = part1 + part2 + part3 + part4 + e with |e| < reduction_pi_error: the first "
        "three have 33\n// significant bits (k * part is exact for |k| < 2^20), the fourth is "
        "the nearest double to the rest.\n");
    mpfr_set(rest.v, half_pi.v, MPFR_RNDN);
    for (int i = 1; i <= 4; ++i) {
        const double d = rounded(rest.v, i < 4 ? 33 : 53);
        std::printf("constexpr double half_pi_part%d = %a;\n", i, d);
        mpfr_sub_d(rest.v, rest.v, d, MPFR_RNDN);
    }
    mpfr_abs(rest.v, rest.v, MPFR_RNDN);
    std::printf("constexpr double reduction_pi_error = 0x1p%ld;\n\n",
                static_cast<long>(mpfr_get_exp(rest.v)));

    std::printf("// Taylor coefficients, each the nearest double to 1/n!.\n");
    for (const unsigned long n : {3ul, 4ul, 5ul, 6ul, 7ul}) {
        Big f;
        mpfr_fac_ui(f.v, n, MPFR_RNDN);
        mpfr_ui_div(f.v, 1, f.v, MPFR_RNDN);
        std::printf("constexpr double inverse_factorial%lu = %a;\n", n, mpfr_get_d(f.v, MPFR_RNDN));
    }
    std::printf("\n");

    std::printf(
        "// sin(i / %d) and cos(i / %d) for i = 0 .. %d, each the nearest double and the "
        "nearest double to\n// the rest: sin hi, lo, cos hi, lo.\n"
        "constexpr int sine_table_steps = %d;\n"
        "constexpr double sine_table[%d][4] = {\n",
        table_steps, table_steps, table_entries - 1, table_steps, table_entries);
    for (int i = 0; i < table_entries; ++i) {
        mpfr_set_ui(x.v, static_cast<unsigned long>(i), MPFR_RNDN);
        mpfr_div_ui(x.v, x.v, table_steps, MPFR_RNDN);
        mpfr_sin_cos(s.v, c.v, x.v, MPFR_RNDN);
        std::printf("    {");
        print_double_double(s.v);
        std::printf(", ");
        print_double_double(c.v);
        std::printf("},\n");
    }
    std::printf("};\n\n");

    std::printf(
        "// The binary fraction of 2/pi, 32 bits a word from the point on (%d bits, "
        "truncated).\nconstexpr std::uint32_t two_over_pi_words[%d] = {\n",
        32 * two_over_pi_words, two_over_pi_words);
    print_words(two_over_pi.v, two_over_pi_words, false);
    std::printf("};\n\n");

    std::printf(
        "// pi/2 in fixed point: its integer part, then %d words of fraction (truncated).\n"
        "constexpr std::uint32_t half_pi_words[%d] = {\n",
        pi_over_two_words - 1, pi_over_two_words);
    print_words(half_pi.v, pi_over_two_words, true);
    std::printf("};\n");
    return 0;
}
