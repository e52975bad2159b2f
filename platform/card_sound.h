// The sound of the AdLib card rather than of the chip alone: the OPL2's output word as its
// YM3014B DAC receives it, the DAC's hold, and the card's analog output stage.
//
// The chip mode is the OPL2's digital sum as the emulator computes it. In card mode one channel
// of that sum (the AdLib is mono) goes through:
//  - the OPL2's floating-point output word: a 3-bit exponent and a 10-bit mantissa, so that only
//    the top 10 bits of the 16-bit sum survive at any level;
//  - the DAC's reconstruction of that word, held for a whole sample period;
//  - two equal-component Sallen-Key low-pass stages (2.2 kOhm, 4.7 nF, gains 2.2 and 1.15) and
//    the 4.7 uF coupling capacitor into 10 kOhm, a high-pass near 3.4 Hz.
// The result is played on both channels, at the chip's own rate. Everything is IEEE double
// arithmetic and the filter is designed by the compiler, with no library function that could
// round differently, so that every build (desktop, Windows, page) gives the same samples.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class SoundMode { chip, card };

// "chip" or "card"; false for anything else.
bool parse_sound_mode(std::string_view text, SoundMode& mode);
const char* sound_mode_name(SoundMode mode);

// The OPL2's output word: the mantissa is the sum shifted right by (exponent - 1), with the
// smallest exponent whose shift leaves it inside 10 bits.
struct DacWord {
    int exponent;  // 1 to 7 (0 is never sent)
    int mantissa;  // -512 to 511, sent as offset binary
    bool operator==(const DacWord&) const = default;
};
DacWord opl2_dac_word(std::int16_t chip_sum);
// The YM3014B's output for a word, in units of the chip's sum: the mantissa stands for the
// middle of its step, (mantissa + 1/2) * 2^(exponent - 1).
double dac_output(DacWord word);

// The card's output stage: the component values, as the card's schematic gives them.
struct OutputStage {
    static constexpr double sallen_key_ohms = 2200;
    static constexpr double sallen_key_farads = 4.7e-9;
    static constexpr double first_gain = 2.2;
    static constexpr double second_gain = 1.15;
    static constexpr double coupling_farads = 4.7e-6;
    static constexpr double load_ohms = 10000;
};

// The stage as a digital filter at the chip's rate, with unit gain in the passband. Its
// magnitude is that of the analog stages times the hold's sin(x)/x: the poles are the analog
// poles mapped exactly (z = e^(sT)), and a symmetric 9-tap numerator is fitted by weighted least
// squares to the rest of the response up to 22 kHz, a little above the band that matters.
class CardFilter {
  public:
    static constexpr int numerator_half = 4;  // taps on each side of the middle one
    // Settled as if the DAC had been sending `idle` forever.
    explicit CardFilter(double idle = 0);
    double step(double dac_value);

  private:
    std::array<double, 2 * numerator_half + 1> history_{};  // newest first
    std::array<double, 2> first_{};   // the first pole pair's last two outputs
    std::array<double, 2> second_{};  // the second's
    double coupling_in_ = 0;          // the high-pass's last input and output
    double coupling_out_ = 0;
};

// The whole card: DAC and output stage, from the chip's stereo sum to the card's sound on both
// channels, at the chip's level (unit gain in the passband: the song peaks near -6 dBFS, so the
// filters' overshoot has room and the card is as loud as the chip). Keeps its state from call
// to call, so a song can be fed in blocks of any size.
class CardSound {
  public:
    CardSound();
    // The card's next sample for the chip's next sum.
    std::int16_t next(std::int16_t chip_sum);
    // In place: the left channel of each frame converted, its result in both channels.
    void process(std::int16_t* stereo, std::size_t frames);
    // Takes the frames as process does but leaves them as they are: the card keeps in step with
    // a song that plays the chip's sound, ready for a switch.
    void follow(const std::int16_t* stereo, std::size_t frames);
    // An audio output's block in the sound asked for: processed for the card, followed for
    // the chip, so that a switch either way is heard as if that sound had played all along.
    void play(std::int16_t* stereo, std::size_t frames, SoundMode mode);

  private:
    CardFilter filter_;
};
