#include "platform/card_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/hsc_music.h"

bool parse_sound_mode(std::string_view text, SoundMode& mode) {
    if (text == "chip") {
        mode = SoundMode::chip;
    } else if (text == "card") {
        mode = SoundMode::card;
    } else {
        return false;
    }
    return true;
}

const char* sound_mode_name(SoundMode mode) {
    return mode == SoundMode::card ? "card" : "chip";
}

DacWord opl2_dac_word(std::int16_t chip_sum) {
    int shift = 0;
    // >> of a negative sum rounds toward minus infinity, as the chip drops the low bits.
    while (shift < 6 && (chip_sum >> shift < -512 || chip_sum >> shift > 511)) ++shift;
    return {shift + 1, chip_sum >> shift};
}

// The YM3014B's data sheet gives, for mantissa bits D9..D0 (offset binary) and exponent bits
// S2..S0, Vout = VDD/2 + VDD/4 (-1 + D9 + D8/2 + ... + D0/512 + 1/1024) 2^-N with N = 7 - S:
// the mantissa m = D9..D0 - 512 stands for (m + 1/2) / 512 of a quarter of VDD, scaled by
// 2^(S - 7). A quarter of VDD is the full scale of the chip's 16-bit sum, 32768, so in the
// sum's units the output is (m + 1/2) 2^(S - 1).
double dac_output(DacWord word) {
    return (word.mantissa + 0.5) * static_cast<double>(1 << (word.exponent - 1));
}

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double sample_seconds = 1.0 / HscMusic::sample_rate_hz;

// The filter is designed by the compiler (constexpr), so that no build ships the design and
// every build has the same coefficients: plain arithmetic, with Taylor series summed far past
// double precision for the small arguments used here (|x| < 4) where the library's exp, cos
// and sqrt would be, which are no constant expressions.
constexpr double series_exp(double x) {
    double sum = 1;
    double term = 1;
    for (int n = 1; n < 40; ++n) {
        term *= x / n;
        sum += term;
    }
    return sum;
}

constexpr double series_cos(double x) {
    double sum = 1;
    double term = 1;
    for (int n = 2; n < 40; n += 2) {
        term *= -x * x / (n * (n - 1));
        sum += term;
    }
    return sum;
}

constexpr double series_sin(double x) {
    double sum = x;
    double term = x;
    for (int n = 3; n < 41; n += 2) {
        term *= -x * x / (n * (n - 1));
        sum += term;
    }
    return sum;
}

constexpr double square_root(double x) {  // Newton's method to a fixed point; x > 0
    double r = x > 1 ? x : 1;
    for (int i = 0; i < 200; ++i) {
        const double next = (r + x / r) / 2;
        if (next >= r) break;
        r = next;
    }
    return r;
}

// A pole pair's denominator, 1 + a1 z^-1 + a2 z^-2.
struct PolePair {
    double a1;
    double a2;
};

// A Sallen-Key stage with equal resistors and capacitors and gain K has
// H(s) = K w0^2 / (s^2 + (w0 / Q) s + w0^2) with w0 = 1 / RC and Q = 1 / (3 - K); its poles
// s = w0 (-1 / 2Q +- j sqrt(1 - 1 / 4Q^2)) map to z = e^(sT).
constexpr PolePair sallen_key_poles(double gain) {
    const double w0 = 1 / (OutputStage::sallen_key_ohms * OutputStage::sallen_key_farads);
    const double q = 1 / (3 - gain);
    const double real = -w0 / (2 * q) * sample_seconds;
    const double imaginary = w0 * square_root(1 - 1 / (4 * q * q)) * sample_seconds;
    const double radius = series_exp(real);
    return {-2 * radius * series_cos(imaginary), radius * radius};
}

// |1 + a1 e^-jw + a2 e^-2jw|^2, given cos w and sin w.
constexpr double pole_pair_power(PolePair p, double cos_w, double sin_w) {
    const double cos_2w = 2 * cos_w * cos_w - 1;
    const double sin_2w = 2 * sin_w * cos_w;
    const double re = 1 + p.a1 * cos_w + p.a2 * cos_2w;
    const double im = p.a1 * sin_w + p.a2 * sin_2w;
    return re * re + im * im;
}

// The analog low-pass stages and the hold, |H1 H2| sinc(f T), at unit gain for DC.
constexpr double analog_low_pass_and_hold(double hz) {
    const double w0 = 1 / (OutputStage::sallen_key_ohms * OutputStage::sallen_key_farads);
    const double w = 2 * pi * hz;
    double power = 1;
    for (const double gain : {OutputStage::first_gain, OutputStage::second_gain}) {
        const double q = 1 / (3 - gain);
        const double re = 1 - (w / w0) * (w / w0);
        const double im = w / (w0 * q);
        power /= re * re + im * im;
    }
    const double x = pi * hz * sample_seconds;
    const double sinc = x == 0 ? 1 : series_sin(x) / x;
    return square_root(power) * sinc;
}

// Solves a small symmetric positive system in place by Gaussian elimination.
template <std::size_t N>
constexpr std::array<double, N> solve(std::array<std::array<double, N>, N> a,
                                      std::array<double, N> b) {
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t r = i + 1; r < N; ++r) {
            const double f = a[r][i] / a[i][i];
            for (std::size_t c = i; c < N; ++c) a[r][c] -= f * a[i][c];
            b[r] -= f * b[i];
        }
    }
    std::array<double, N> x{};
    for (std::size_t i = N; i-- > 0;) {
        double s = b[i];
        for (std::size_t c = i + 1; c < N; ++c) s -= a[i][c] * x[c];
        x[i] = s / a[i][i];
    }
    return x;
}

constexpr int taps = 2 * CardFilter::numerator_half + 1;
constexpr std::size_t unknowns = CardFilter::numerator_half + 1;

struct Coefficients {
    PolePair first;
    PolePair second;
    std::array<double, taps> numerator;
    double coupling_b;  // y = b (x - x1) + a y1: the high-pass, by the bilinear transform
    double coupling_a;
};

// The numerator's amplitude n0 + 2 sum n_k cos(k w) should be the target times the poles'
// |denominator|; fitted for relative error (each point weighted by 1 / its value squared), on a
// grid up to 22 kHz, then scaled to unit gain at DC.
constexpr Coefficients design() {
    Coefficients c{};
    c.first = sallen_key_poles(OutputStage::first_gain);
    c.second = sallen_key_poles(OutputStage::second_gain);
    constexpr int points = 600;
    constexpr double fitted_to_hz = 22000;
    std::array<std::array<double, unknowns>, unknowns> normal{};
    std::array<double, unknowns> right{};
    for (int i = 0; i <= points; ++i) {
        const double hz = fitted_to_hz * i / points;
        const double w = 2 * pi * hz * sample_seconds;
        const double cos_w = series_cos(w);
        const double sin_w = series_sin(w);
        const double target =
            analog_low_pass_and_hold(hz) * square_root(pole_pair_power(c.first, cos_w, sin_w) *
                                                       pole_pair_power(c.second, cos_w, sin_w));
        const double weight = 1 / (target * target);
        std::array<double, unknowns> basis{};
        basis[0] = 1;
        double previous = 1;  // cos((k - 1) w), cos(k w) by the recurrence
        double current = cos_w;
        for (std::size_t k = 1; k < unknowns; ++k) {
            basis[k] = 2 * current;
            const double next = 2 * cos_w * current - previous;
            previous = current;
            current = next;
        }
        for (std::size_t r = 0; r < unknowns; ++r) {
            right[r] += weight * basis[r] * target;
            for (std::size_t k = 0; k < unknowns; ++k) normal[r][k] += weight * basis[r] * basis[k];
        }
    }
    const std::array<double, unknowns> half = solve(normal, right);
    double dc = half[0];
    for (std::size_t k = 1; k < unknowns; ++k) dc += 2 * half[k];
    const double poles_dc = (1 + c.first.a1 + c.first.a2) * (1 + c.second.a1 + c.second.a2) / dc;
    for (std::size_t k = 0; k < unknowns; ++k) {
        c.numerator[CardFilter::numerator_half + k] = half[k] * poles_dc;
        c.numerator[CardFilter::numerator_half - k] = half[k] * poles_dc;
    }
    // s / (s + 1/RC) with s = (2/T) (1 - z^-1) / (1 + z^-1).
    const double k2 = 2 / sample_seconds;
    const double corner = 1 / (OutputStage::coupling_farads * OutputStage::load_ohms);
    c.coupling_b = k2 / (k2 + corner);
    c.coupling_a = (k2 - corner) / (k2 + corner);
    return c;
}

constexpr Coefficients designed = design();

constexpr const Coefficients& coefficients() {
    return designed;
}

}  // namespace

CardFilter::CardFilter(double idle) {
    // At rest every stage holds its input times its DC gain, and the high-pass passes nothing.
    const Coefficients& c = coefficients();
    history_.fill(idle);
    double sum = 0;
    for (const double n : c.numerator) sum += n;
    const double first = idle * sum / (1 + c.first.a1 + c.first.a2);
    const double second = first / (1 + c.second.a1 + c.second.a2);
    first_ = {first, first};
    second_ = {second, second};
    coupling_in_ = second;
    coupling_out_ = 0;
}

double CardFilter::step(double dac_value) {
    const Coefficients& c = coefficients();
    std::copy_backward(history_.begin(), history_.end() - 1, history_.end());
    history_[0] = dac_value;
    double x = 0;
    for (int k = 0; k < taps; ++k) x += c.numerator[k] * history_[k];
    const double first = x - c.first.a1 * first_[0] - c.first.a2 * first_[1];
    first_ = {first, first_[0]};
    const double second = first - c.second.a1 * second_[0] - c.second.a2 * second_[1];
    second_ = {second, second_[0]};
    coupling_out_ = c.coupling_b * (second - coupling_in_) + c.coupling_a * coupling_out_;
    coupling_in_ = second;
    return coupling_out_;
}

// An idle chip sends 0, which the DAC turns into half a step.
CardSound::CardSound() : filter_(dac_output(opl2_dac_word(0))) {}

std::int16_t CardSound::next(std::int16_t chip_sum) {
    const double out = filter_.step(dac_output(opl2_dac_word(chip_sum)));
    // Rounded to the nearest step; the clamp only guards a song louder than this one.
    return static_cast<std::int16_t>(std::clamp(std::floor(out + 0.5), -32768.0, 32767.0));
}

void CardSound::follow(const std::int16_t* stereo, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) next(stereo[2 * i]);
}

void CardSound::play(std::int16_t* stereo, std::size_t frames, SoundMode mode) {
    if (mode == SoundMode::card) {
        process(stereo, frames);
    } else {
        follow(stereo, frames);
    }
}

void CardSound::process(std::int16_t* stereo, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int16_t sample = next(stereo[2 * i]);
        stereo[2 * i] = sample;
        stereo[2 * i + 1] = sample;
    }
}
