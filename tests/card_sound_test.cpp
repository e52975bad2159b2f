// The card's sound: the OPL2's output word, the output stage's response against the circuit's,
// and the song through it.
#include "platform/card_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "assets/assets.h"
#include "platform/hsc_music.h"

namespace {

struct WorkedWord {
    int sum;
    DacWord word;
    double output;  // (mantissa + 1/2) * 2^(exponent - 1)
};

// Every exponent's first and last sums on both sides of zero, worked out by hand.
const WorkedWord worked_words[] = {
    {0, {1, 0}, 0.5},         {-1, {1, -1}, -0.5},
    {511, {1, 511}, 511.5},   {-512, {1, -512}, -511.5},
    {512, {2, 256}, 513},     {513, {2, 256}, 513},
    {-513, {2, -257}, -513},  {-514, {2, -257}, -513},
    {1023, {2, 511}, 1023},   {-1024, {2, -512}, -1023},
    {1024, {3, 256}, 1026},   {-1025, {3, -257}, -1026},
    {2047, {3, 511}, 2046},   {-2048, {3, -512}, -2046},
    {2048, {4, 256}, 2052},   {-2049, {4, -257}, -2052},
    {4095, {4, 511}, 4092},   {-4096, {4, -512}, -4092},
    {4096, {5, 256}, 4104},   {-4097, {5, -257}, -4104},
    {8191, {5, 511}, 8184},   {-8192, {5, -512}, -8184},
    {8192, {6, 256}, 8208},   {-8193, {6, -257}, -8208},
    {16383, {6, 511}, 16368}, {-16384, {6, -512}, -16368},
    {16384, {7, 256}, 16416}, {-16385, {7, -257}, -16416},
    {32767, {7, 511}, 32736}, {-32768, {7, -512}, -32736},
};

TEST(CardDac, ConvertsEveryExponentsBoundariesAsWorkedOut) {
    for (const WorkedWord& worked : worked_words) {
        const DacWord word = opl2_dac_word(static_cast<std::int16_t>(worked.sum));
        EXPECT_EQ(word, worked.word) << "sum " << worked.sum << ": exponent " << word.exponent
                                     << ", mantissa " << word.mantissa;
        EXPECT_EQ(dac_output(word), worked.output) << "sum " << worked.sum;
    }
}

// The DAC never moves a sum by more than half a step of its exponent, and keeps its sign.
TEST(CardDac, StaysWithinOneStepOfEverySum) {
    for (int sum = -32768; sum <= 32767; ++sum) {
        const DacWord word = opl2_dac_word(static_cast<std::int16_t>(sum));
        const double half_step = (1 << (word.exponent - 1)) / 2.0;
        const double out = dac_output(word);
        ASSERT_LE(std::abs(out - sum), half_step) << "sum " << sum;
        ASSERT_EQ(out < 0, sum < 0) << "sum " << sum;
    }
}

// ---- the output stage --------------------------------------------------------------------

constexpr double rate = HscMusic::sample_rate_hz;
constexpr double pi = 3.14159265358979323846;

// The circuit as ideal stages, from its component values: two equal-component Sallen-Key
// low-passes K w0^2 / (s^2 + s w0 / Q + w0^2) with w0 = 1/RC and Q = 1 / (3 - K), the coupling
// high-pass s / (s + 1/RC), and the DAC's hold over one sample period, sin(pi f T) / (pi f T).
double circuit_magnitude(double hz) {
    const std::complex<double> s(0, 2 * pi * hz);
    const double w0 = 1 / (2200 * 4.7e-9);
    std::complex<double> h = 1;
    for (const double gain : {2.2, 1.15}) {
        const double q = 1 / (3 - gain);
        h *= gain * w0 * w0 / (s * s + s * w0 / q + w0 * w0);
    }
    h *= s / (s + 1 / (10e3 * 4.7e-6));
    const double x = pi * hz / rate;
    return std::abs(h) * std::sin(x) / x;
}

double decibels(double ratio) {
    return 20 * std::log10(ratio);
}

// The filter's impulse response, long enough for the 3.4 Hz high-pass to have died away.
std::vector<double> impulse_response() {
    CardFilter filter;
    std::vector<double> response(1 << 18);
    for (std::size_t n = 0; n < response.size(); ++n) response[n] = filter.step(n == 0 ? 1 : 0);
    return response;
}

double response_magnitude(const std::vector<double>& response, double hz) {
    std::complex<double> sum = 0;
    for (std::size_t n = 0; n < response.size(); ++n) {
        sum += response[n] * std::polar(1.0, -2 * pi * hz * static_cast<double>(n) / rate);
    }
    return std::abs(sum);
}

TEST(CardFilter, MatchesTheCircuitAndTheHoldUpTo20kHz) {
    const std::vector<double> response = impulse_response();
    const double reference_hz = 1000;
    const double chain_1k = response_magnitude(response, reference_hz);
    const double circuit_1k = circuit_magnitude(reference_hz);
    EXPECT_NEAR(chain_1k, 1, 0.001) << "the passband's gain";
    const double frequencies[] = {1,     2,     3.4,   5,     10,    20,    50,    100,   200,
                                  500,   2000,  4000,  6000,  8000,  10000, 11000, 12000, 13000,
                                  14000, 15000, 16000, 17000, 18000, 19000, 20000};
    for (const double hz : frequencies) {
        const double chain = decibels(response_magnitude(response, hz) / chain_1k);
        const double circuit = decibels(circuit_magnitude(hz) / circuit_1k);
        EXPECT_NEAR(chain, circuit, hz <= 15000 ? 0.1 : 0.5) << hz << " Hz";
    }
    // The figures the circuit gives, as a check of the reference itself.
    EXPECT_NEAR(decibels(circuit_magnitude(10000) / circuit_1k), -0.89, 0.01);
    EXPECT_NEAR(decibels(circuit_magnitude(15000) / circuit_1k), -4.3, 0.05);
    EXPECT_NEAR(decibels(circuit_magnitude(20000) / circuit_1k), -12.3, 0.05);
}

// ---- the song through the card -----------------------------------------------------------

double rms(const std::vector<std::int16_t>& stereo, std::size_t begin, std::size_t end) {
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) sum += double(stereo[2 * i]) * stereo[2 * i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

// One whole pass: the card's loudest second is as loud as the chip's within 1 dB, the card's
// peak stays below full scale, and both channels carry the one converted channel.
TEST(CardSound, PlaysTheSongAsLoudAsTheChipWithoutClipping) {
    HscMusic music;
    ASSERT_TRUE(music.load(compiled_music_module, music_module_bytes));
    const std::size_t second = HscMusic::sample_rate_hz;
    const std::size_t seconds = 192;  // one pass is 191.1 s
    std::vector<std::int16_t> chip(seconds * second * HscMusic::channels);
    music.render(chip.data(), seconds * second);
    std::vector<std::int16_t> card = chip;
    CardSound sound;
    // In uneven blocks, as an audio output asks for them.
    for (std::size_t at = 0, block = 1; at < seconds * second;
         at += block, block = block * 7 % 1031) {
        sound.process(card.data() + 2 * at, std::min(block, seconds * second - at));
    }
    double chip_loudest = 0;
    double card_loudest = 0;
    for (std::size_t s = 0; s < seconds; ++s) {
        chip_loudest = std::max(chip_loudest, rms(chip, s * second, (s + 1) * second));
        card_loudest = std::max(card_loudest, rms(card, s * second, (s + 1) * second));
    }
    EXPECT_NEAR(decibels(card_loudest / chip_loudest), 0, 1);
    int card_peak = 0;
    for (std::size_t i = 0; i < card.size(); i += 2) {
        ASSERT_EQ(card[i], card[i + 1]) << "frame " << i / 2;
        card_peak = std::max(card_peak, std::abs(int(card[i])));
    }
    EXPECT_LT(card_peak, 32767);
    std::printf("loudest second: chip %.0f, card %.0f RMS; card peak %d\n", chip_loudest,
                card_loudest, card_peak);
}

// Silence stays silence: an idle chip's half step of the DAC is no click.
TEST(CardSound, KeepsSilenceSilent) {
    std::vector<std::int16_t> stereo(2 * 100000, 0);
    CardSound sound;
    sound.process(stereo.data(), 100000);
    EXPECT_TRUE(std::all_of(stereo.begin(), stereo.end(), [](std::int16_t s) { return s == 0; }));
}

}  // namespace
