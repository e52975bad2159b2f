#include "platform/picture/light_swings.h"

#include <algorithm>

namespace flashes {
namespace {

// x^2.4 for the sRGB curve, in the build: with the exponent 12/5 as the exact fraction it is,
// x^2.4 = x^2 * (x^2)^(1/5), the fifth root by Newton's method. The sums and products are kept
// as pairs of doubles (a value and its rounding error, 106 bits in all) and rounded to double
// once, so the result is the double nearest the true value for every 8-bit level (a test checks
// that against MPFR), and the same on every compiler, made of IEEE additions, multiplications
// and divisions alone.
struct Pair {
    double high = 0, low = 0;
};

constexpr Pair sum_of(double a, double b) {
    const double s = a + b;
    const double v = s - a;
    return {s, (a - (s - v)) + (b - v)};
}

constexpr Pair normalised(double high, double low) {
    const double s = high + low;
    return {s, low - (s - high)};
}

constexpr Pair product_of(double a, double b) {
    constexpr double splitter = 134217729.0;  // 2^27 + 1: Dekker's split into 26-bit halves
    const double p = a * b;
    const double ta = splitter * a, tb = splitter * b;
    const double a_high = ta - (ta - a), a_low = a - a_high;
    const double b_high = tb - (tb - b), b_low = b - b_high;
    return {p, ((a_high * b_high - p) + a_high * b_low + a_low * b_high) + a_low * b_low};
}

constexpr Pair times(Pair a, Pair b) {
    const Pair p = product_of(a.high, b.high);
    return normalised(p.high, p.low + (a.high * b.low + a.low * b.high));
}

constexpr Pair minus(Pair a, Pair b) {
    const Pair s = sum_of(a.high, -b.high);
    return normalised(s.high, s.low + (a.low - b.low));
}

constexpr Pair fifth_root(Pair a) {
    double y = 1.0;  // in doubles first, then in pairs
    for (int i = 0; i < 200; ++i) {
        const double y4 = (y * y) * (y * y);
        const double next = y - (y4 * y - a.high) / (5.0 * y4);
        if (next == y) break;
        y = next;
    }
    Pair root{y, 0.0};
    for (int i = 0; i < 3; ++i) {
        const Pair square = times(root, root);
        const Pair fourth = times(square, square);
        const double correction = minus(times(fourth, root), a).high / (5.0 * fourth.high);
        root = minus(root, Pair{correction, 0.0});
    }
    return root;
}

constexpr double srgb_to_linear(int value) {
    const double c = value / 255.0;
    if (c <= 0.04045) return c / 12.92;
    const double x = (c + 0.055) / 1.055;
    const Pair square = product_of(x, x);
    const Pair power = times(square, fifth_root(square));
    return power.high + power.low;
}

constexpr std::array<double, 256> linear_levels = [] {
    std::array<double, 256> levels{};
    for (int v = 0; v < 256; ++v) levels[v] = srgb_to_linear(v);
    return levels;
}();

// Follows one pixel's value; `transition(darker, brighter, brighter_flagged)` is the kind's
// rule, and for red "brighter" is the redder state.
template <typename Rule>
int follow(PixelSwing& t, double value, bool flagged, Rule transition) {
    if (value == t.level) return 0;
    t.level = value;
    const auto take = [&](double& kept, bool& kept_flag, bool higher) {
        if (higher ? value > kept : value < kept) {
            kept = value;
            kept_flag = flagged;
        }
    };
    int turned_to = 0;
    if (t.direction == 0) {
        take(t.extreme, t.extreme_flagged, true);
        bool lowest_flagged = false;  // a lowest state is never the redder one
        take(t.opposite, lowest_flagged, false);
        if (transition(t.opposite, value, flagged)) turned_to = 1;
        if (transition(value, t.extreme, t.extreme_flagged)) turned_to = -1;
    } else if (t.direction > 0) {
        take(t.extreme, t.extreme_flagged, true);
        if (transition(value, t.extreme, t.extreme_flagged)) turned_to = -1;
    } else {
        take(t.extreme, t.extreme_flagged, false);
        if (transition(t.extreme, value, flagged)) turned_to = 1;
    }
    if (turned_to != 0) {
        t.direction = static_cast<std::int8_t>(turned_to);
        t.extreme = value;
        t.extreme_flagged = flagged;
    }
    return turned_to;
}

}  // namespace

double linear_light(std::uint8_t value) {
    return linear_levels[value];
}

Light light_of_colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const double r = linear_levels[red], g = linear_levels[green], b = linear_levels[blue];
    const double sum = r + g + b;
    return {0.2126 * r + 0.7152 * g + 0.0722 * b, std::max(0.0, (r - g - b) * 320.0),
            sum > 0 && r / sum >= 0.8};
}

int follow_general(PixelSwing& pixel, double luminance) {
    return follow(pixel, luminance, true, [](double darker, double brighter, bool) {
        return brighter - darker >= 0.1 && darker < 0.8;
    });
}

int follow_red(PixelSwing& pixel, double red, bool saturated) {
    return follow(pixel, red, saturated, [](double darker, double redder, bool redder_saturated) {
        return redder - darker > 20.0 && redder_saturated;
    });
}

}  // namespace flashes
