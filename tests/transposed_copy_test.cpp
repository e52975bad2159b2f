#include "effects/transposed_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using CopyTransposed = void (*)(const std::uint8_t*, int, int, std::uint8_t*, std::size_t);

// Both versions over blocks whose sides are multiples of the squares they copy, or not, or
// shorter than a square: every byte of the block lands in its place and no byte around it is
// written.
TEST(TransposedCopy, EveryByteLandsInItsPlaceAndNothingAroundIt) {
    struct Size {
        int columns, rows;
    };
    const Size sizes[] = {{200, 125}, {8, 8},   {16, 16}, {9, 13}, {17, 31},
                          {33, 16},   {16, 40}, {3, 5},   {7, 20}, {20, 7}};
    const std::pair<const char*, CopyTransposed> versions[] = {
        {"copy_transposed", copy_transposed},
        {"copy_transposed_in_words", copy_transposed_in_words}};
    constexpr int margin = 3;  // untouched bytes checked on each side
    constexpr std::uint8_t untouched = 0xA5;
    for (const auto& [name, copy] : versions) {
        for (const Size size : sizes) {
            std::vector<std::uint8_t> source(static_cast<std::size_t>(size.columns) * size.rows);
            for (std::size_t n = 0; n < source.size(); ++n)
                source[n] = static_cast<std::uint8_t>(n * 7 + n / 251);  // neighbours differ
            const std::size_t stride = size.columns + 2 * margin + 5;
            std::vector<std::uint8_t> frame(stride * (size.rows + 2 * margin), untouched);
            copy(source.data(), size.columns, size.rows, frame.data() + margin * stride + margin,
                 stride);
            for (int y = 0; y < size.rows + 2 * margin; ++y) {
                for (std::size_t x = 0; x < stride; ++x) {
                    const int c = static_cast<int>(x) - margin;
                    const int r = y - margin;
                    const bool inside = c >= 0 && c < size.columns && r >= 0 && r < size.rows;
                    const std::uint8_t expected =
                        inside ? source[static_cast<std::size_t>(c) * size.rows + r] : untouched;
                    ASSERT_EQ(frame[y * stride + x], expected)
                        << name << ", " << size.columns << " x " << size.rows << ", byte (" << x
                        << ", " << y << ")";
                }
            }
        }
    }
}

}  // namespace
