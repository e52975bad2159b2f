// draw_sound_levels OUTPUT.png [SECONDS]
//
// The song's level at each frequency in both sound modes over the same passage, its first SECONDS
// (40 by default): the chip's output as the emulator computes it and the AdLib card's
// (platform/card_sound.h), each the average power of Hann-windowed stretches of 4096 samples
// (half overlapping), on one scale in dB below the chip's strongest band, 0 to 24.9 kHz. Prints
// the bands' levels at a few frequencies, for the README.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "assets/assets.h"
#include "platform/card_sound.h"
#include "platform/hsc_music.h"
#include "tools/common/png_file.h"

namespace {

// Must stay a power of two, because fft() halves its way through the block. The bands are the
// sample rate divided by this size apart, so a larger value gives finer bands but fewer stretches
// to average.
constexpr int fft_size = 4096;
constexpr double pi = 3.14159265358979323846;

// In place, radix 2, decimation in time.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the samples in bit-reversed order, which lets the passes below work in place. j counts
    // along with i but carries from the top bit downwards: for n = 8, i = 1, 2, 3, 4 gives j = 4,
    // 2, 6, 1.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; without the test the second visit
        // would undo the first.
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins pairs of finished transforms of length / 2 into one of length. w is the
    // twiddle factor, turned by step from one k to the next and restarted at 1 for each group.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * pi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < length / 2; ++k, w *= step) {
                const std::complex<double> even = a[start + k];
                const std::complex<double> odd = a[start + k + length / 2] * w;
                a[start + k] = even + odd;
                a[start + k + length / 2] = even - odd;
            }
        }
    }
}

// The average power of each band, 0 to fft_size / 2, of the left channel of `stereo`.
std::vector<double> average_power(const std::vector<std::int16_t>& stereo) {
    const std::size_t frames = stereo.size() / 2;
    // The input is real, so the upper half of the transform mirrors the lower. Bands 0 to 2048
    // carry everything, hence 2049 entries.
    std::vector<double> power(fft_size / 2 + 1, 0.0);
    std::vector<std::complex<double>> block(fft_size);
    int stretches = 0;
    // Only whole stretches count, and a tail too short for one is dropped: 10000 frames give
    // stretches at 0, 2048 and 4096, since one at 6144 would end at 10240.
    for (std::size_t at = 0; at + fft_size <= frames; at += fft_size / 2, ++stretches) {
        for (int n = 0; n < fft_size; ++n) {
            // Dividing by fft_size rather than fft_size - 1 makes two windows half a stretch apart
            // add up to exactly 1, so samples in the overlapped part weigh equally.
            const double hann = 0.5 - 0.5 * std::cos(2 * pi * n / fft_size);
            // Assigning a real number also clears the imaginary part left by the previous
            // transform, so the block can be reused. The factor 2 picks the left channel from the
            // interleaved pairs.
            block[n] = hann * stereo[2 * (at + n)];
        }
        fft(block);
        for (int k = 0; k <= fft_size / 2; ++k) power[k] += std::norm(block[k]);
    }
    // Input shorter than one stretch leaves the count at 0; the divisor 1 then returns all zeros
    // instead of NaN. The window's own gain is not divided out, as it cancels once both modes are
    // set against one reference.
    for (double& p : power) p /= std::max(stretches, 1);
    return power;
}

// ---- the picture -------------------------------------------------------------------------

constexpr int width = 720;
constexpr int height = 360;
constexpr int plot_left = 56, plot_right = 700, plot_top = 34, plot_bottom = 320;
constexpr double top_db = 0, bottom_db = -100;
constexpr double nyquist_hz = HscMusic::sample_rate_hz / 2.0;
constexpr double axis_hz = 25000;

using Rgb = std::array<std::uint8_t, 3>;
constexpr Rgb white{255, 255, 255}, grid{222, 222, 222}, ink{60, 60, 60};
constexpr Rgb chip_colour{40, 90, 200}, card_colour{220, 100, 20};

struct Canvas {
    std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(width * height * 3, 255);
    void put(int x, int y, Rgb c) {
        // Clipping here lets fill() and write_text() run over the picture's border without writing
        // outside the buffer.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::copy(c.begin(), c.end(), rgb.begin() + (y * width + x) * 3);
    }
    // Both corners are included, so equal coordinates draw a line one pixel thick.
    void fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) put(x, y, c);
        }
    }
};

// A 3 x 5 pixel font for the labels: each row three bits, the top row first.
struct Glyph {
    char code;
    std::array<std::uint8_t, 5> rows;
};
// write_text() ends the program on a character not listed here, so new label wording needs its
// glyphs added first. Upper and lower case are separate entries.
constexpr Glyph glyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'-', {0, 0, 7, 0, 0}}, {'k', {4, 5, 6, 5, 5}},
    {'H', {5, 5, 7, 5, 5}}, {'z', {0, 7, 1, 2, 7}}, {'d', {1, 1, 7, 5, 7}}, {'B', {6, 5, 6, 5, 6}},
    {'c', {0, 7, 4, 4, 7}}, {'h', {4, 4, 7, 5, 5}}, {'i', {2, 0, 2, 2, 2}}, {'p', {7, 5, 7, 4, 4}},
    {'a', {0, 7, 1, 7, 7}}, {'r', {0, 7, 4, 4, 4}}, {'s', {0, 7, 6, 1, 7}}, {'o', {0, 7, 5, 5, 7}},
    {'n', {0, 6, 5, 5, 5}}, {'g', {0, 3, 5, 3, 6}}, {'f', {3, 4, 6, 4, 4}}, {'t', {4, 7, 4, 4, 3}},
    {'e', {0, 2, 5, 6, 3}}, {' ', {0, 0, 0, 0, 0}}, {',', {0, 0, 0, 2, 4}}, {'l', {6, 2, 2, 2, 7}},
    {'u', {0, 5, 5, 5, 7}},
};
constexpr int pixel = 2;  // each font pixel is 2 x 2

void write_text(Canvas& canvas, std::string_view text, int left, int top, Rgb colour) {
    for (const char c : text) {
        const auto glyph = std::find_if(std::begin(glyphs), std::end(glyphs),
                                        [c](const Glyph& g) { return g.code == c; });
        if (glyph == std::end(glyphs)) {
            std::fprintf(stderr, "draw_sound_levels: no glyph for '%c'\n", c);
            std::exit(1);
        }
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                // The highest of the three bits is the leftmost pixel: a row of 4 lights the left
                // column only, 1 the right one.
                if (glyph->rows[row] & (4 >> column)) {
                    canvas.fill(left + column * pixel, top + row * pixel,
                                left + column * pixel + pixel - 1, top + row * pixel + pixel - 1,
                                colour);
                }
            }
        }
        // Three columns of glyph and one blank, 8 pixels in all.
        left += 4 * pixel;
    }
}

int text_width(std::string_view text) {
    // The last character's blank column is taken off, so that centred and right-aligned labels sit
    // true: "kHz" is 3 * 8 - 2 = 22 pixels wide.
    return static_cast<int>(text.size()) * 4 * pixel - pixel;
}

int x_of(double hz) {
    return plot_left + static_cast<int>(std::lround((plot_right - plot_left) * hz / axis_hz));
}

int y_of(double db) {
    // Levels outside the scale are drawn on its border: the card may exceed the chip's strongest
    // band, and silence lies far below -100. Within it, -20 dB lands at 34 + round(57.2) = 91.
    const double clamped = std::clamp(db, bottom_db, top_db);
    return plot_top + static_cast<int>(std::lround((plot_bottom - plot_top) * (top_db - clamped) /
                                                   (top_db - bottom_db)));
}

void draw_axes(Canvas& canvas) {
    for (int khz = 0; khz <= 25; khz += 5) {
        const int x = x_of(khz * 1000.0);
        canvas.fill(x, plot_top, x, plot_bottom, grid);
        const std::string label = std::to_string(khz);
        write_text(canvas, label, x - text_width(label) / 2, plot_bottom + 8, ink);
    }
    write_text(canvas, "kHz", plot_right - text_width("kHz"), plot_bottom + 22, ink);
    // The steps and limits of this loop and the one above are written out, so they have to be
    // changed together with bottom_db and axis_hz.
    for (int db = 0; db >= -100; db -= 20) {
        const int y = y_of(db);
        canvas.fill(plot_left, y, plot_right, y, grid);
        const std::string label = std::to_string(db);
        write_text(canvas, label, plot_left - 8 - text_width(label), y - 5, ink);
    }
    write_text(canvas, "dB", 8, plot_top - 22, ink);
    // Drawn after the grid so that the dark axes cover the pale lines at 0 kHz and -100 dB.
    canvas.fill(plot_left, plot_top, plot_left, plot_bottom, ink);
    canvas.fill(plot_left, plot_bottom, plot_right, plot_bottom, ink);
}

// The curve of one mode's levels: each column the average power of the bands it covers, in dB below
// `reference`, joined to the next column by a vertical run, 2 px thick.
void draw_curve(Canvas& canvas, const std::vector<double>& power, double reference, Rgb colour) {
    const double bands_per_hz = (fft_size / 2) / nyquist_hz;
    const double hz_per_column = axis_hz / (plot_right - plot_left);
    // -1 marks that no column has been drawn yet; real values start at plot_top.
    int previous_y = -1;
    for (int x = plot_left; x < plot_right; ++x) {
        const double hz = hz_per_column * (x - plot_left);
        const auto first = static_cast<std::size_t>(hz * bands_per_hz);
        // Rounds down just as first does, so last is never below first and the average always has
        // a band to divide by. Neighbouring columns share the band on their boundary.
        const auto last = static_cast<std::size_t>((hz + hz_per_column) * bands_per_hz);
        // The axis runs to a round 25 kHz, but the bands end at half the sample rate; the curve
        // stops there rather than read past them.
        if (last >= power.size()) break;
        double sum = 0;
        for (std::size_t k = first; k <= last; ++k) sum += power[k];
        // Power is averaged before the logarithm is taken, so a lone strong band may show lower
        // here than in the printed levels. The floor of 1e-30 keeps silence from giving minus
        // infinity.
        const double db =
            10 * std::log10(std::max(sum / double(last - first + 1), 1e-30) / reference);
        const int y = y_of(db);
        const int from = previous_y < 0 ? y : std::min(previous_y, y);
        const int to = previous_y < 0 ? y : std::max(previous_y, y);
        // Going from y 100 to y 140 fills rows 100 to 141, so steep slopes leave no gaps.
        canvas.fill(x, from, x + 1, to + 1, colour);
        previous_y = y;
    }
}

std::vector<std::int16_t> render_song(std::size_t frames) {
    HscMusic music;
    if (!music.load(compiled_music_module, music_module_bytes)) {
        std::fprintf(stderr, "draw_sound_levels: the player rejects the module\n");
        std::exit(1);
    }
    std::vector<std::int16_t> stereo(2 * frames);
    music.render(stereo.data(), frames);
    return stereo;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: draw_sound_levels OUTPUT.png [SECONDS]\n");
        return 2;
    }
    const int seconds = argc == 3 ? std::atoi(argv[2]) : 40;
    // atoi gives 0 for text that is no number, which is turned away here too. At least one second
    // also keeps the buffers from being empty.
    if (seconds < 1 || seconds > 600) {
        std::fprintf(stderr, "draw_sound_levels: SECONDS is 1 to 600\n");
        return 2;
    }
    const std::vector<std::int16_t> chip =
        render_song(static_cast<std::size_t>(seconds) * HscMusic::sample_rate_hz);
    // process() works on a copy, so the chip's samples remain for their own spectrum and both
    // modes cover the very same passage.
    std::vector<std::int16_t> card = chip;
    CardSound sound;
    sound.process(card.data(), card.size() / 2);

    const std::vector<double> chip_power = average_power(chip);
    const std::vector<double> card_power = average_power(card);
    // The chip's strongest band is 0 dB for both modes; a reference for each would hide the
    // difference in loudness between them.
    const double reference = *std::max_element(chip_power.begin(), chip_power.end());
    auto in_db = [&](const std::vector<double>& power) {
        std::vector<double> db(power.size());
        for (std::size_t k = 0; k < power.size(); ++k) {
            db[k] = 10 * std::log10(std::max(power[k], 1e-30) / reference);
        }
        return db;
    };
    const std::vector<double> chip_db = in_db(chip_power);
    const std::vector<double> card_db = in_db(card_power);

    Canvas canvas;
    draw_axes(canvas);
    draw_curve(canvas, chip_power, reference, chip_colour);
    // Drawn second, so the card's curve covers the chip's where they coincide.
    draw_curve(canvas, card_power, reference, card_colour);
    canvas.fill(plot_right - 150, plot_top + 10, plot_right - 138, plot_top + 18, chip_colour);
    write_text(canvas, "chip", plot_right - 130, plot_top + 9, ink);
    canvas.fill(plot_right - 80, plot_top + 10, plot_right - 68, plot_top + 18, card_colour);
    write_text(canvas, "card", plot_right - 60, plot_top + 9, ink);
    const std::string title = "the first " + std::to_string(seconds) + " s of the song";
    write_text(canvas, title, plot_left + 10, 8, ink);

    std::string error;
    if (!write_png_file(argv[1], width, height, PngColours::rgb, canvas.rgb.data(), error)) {
        std::fprintf(stderr, "draw_sound_levels: %s\n", error.c_str());
        return 1;
    }
    for (const double hz : {1000.0, 5000.0, 10000.0, 15000.0, 20000.0, 24000.0}) {
        // Takes the nearest single band, unaveraged and not limited to -100 dB. A listed frequency
        // must not exceed nyquist_hz, or the index would pass the last band.
        const auto band = static_cast<std::size_t>(std::lround(hz / nyquist_hz * (fft_size / 2)));
        std::printf("%5.0f Hz: chip %6.1f dB, card %6.1f dB (card - chip %5.1f dB)\n", hz,
                    chip_db[band], card_db[band], card_db[band] - chip_db[band]);
    }
    return 0;
}
