// The shared pieces of the emulated PC: retrace timing, the keyboard buffer, the DAC ports.
#include <gtest/gtest.h>

#include "platform/key_arrivals.h"
#include "platform/keyboard_buffer.h"
#include "platform/pc.h"
#include "platform/retrace_clock.h"
#include "platform/vga_dac.h"

TEST(RetraceClock, RefreshIs70Point086Hertz) {
    const double hz = static_cast<double>(vga_dot_clock_hz) / vga_dots_per_refresh;
    EXPECT_NEAR(hz, 70.086, 0.0005);
}

TEST(RetraceClock, PollingFromTheDisplayPeriodEndsAtTheNextRetraceEnd) {
    RetraceReader reader;
    std::uint64_t dot = 1000;  // in the display period
    // The wait's first phase: reads until the bit is 1.
    dot = reader.answer_dot(dot);
    EXPECT_FALSE(retrace_active(dot));
    dot = reader.answer_dot(dot);
    EXPECT_TRUE(retrace_active(dot));
    EXPECT_EQ(dot, retrace_start_dot);
    // Second phase: reads until the bit is 0 again.
    dot = reader.answer_dot(dot);
    EXPECT_FALSE(retrace_active(dot));
    EXPECT_EQ(dot, retrace_end_dot);
}

TEST(RetraceClock, PollingInsideARetraceEndsWhenThatRetraceEnds) {
    RetraceReader reader;
    std::uint64_t dot = 5 * vga_dots_per_refresh + retrace_start_dot + 10;
    dot = reader.answer_dot(dot);
    EXPECT_TRUE(retrace_active(dot));
    dot = reader.answer_dot(dot);
    EXPECT_EQ(dot, 5 * vga_dots_per_refresh + retrace_end_dot);
    EXPECT_EQ(retrace_ends_by(dot), 6u);
    EXPECT_EQ(retrace_ends_by(dot - 1), 5u);
}

// The dot under way after `ns` nanoseconds, in one exact step of 128-bit arithmetic.
__extension__ using Wide = unsigned __int128;
std::uint64_t reference_dot_at_ns(std::uint64_t ns) {
    return static_cast<std::uint64_t>(Wide{ns} * vga_dot_clock_hz / 1'000'000'000u);
}

TEST(RetraceClock, NanosecondsAndDotsConvertExactlyOverAnyLengthOfRun) {
    constexpr std::uint64_t second = 1'000'000'000;
    constexpr std::uint64_t year = 365ull * 24 * 3600 * second;
    // A dot lasts 39.72 ns: dot 1 begins at 40 ns, dot 25175000 at one second.
    const std::uint64_t moments_ns[] = {0,          1,
                                        39,         40,
                                        79,         80,
                                        second - 1, second,
                                        second + 1, 3600 * second + 12'345,
                                        year,       10 * year + 987'654'321};
    for (const std::uint64_t ns : moments_ns) {
        EXPECT_EQ(dot_at_ns(ns), reference_dot_at_ns(ns)) << ns << " ns";
    }
    EXPECT_EQ(dot_at_ns(40), 1u);
    EXPECT_EQ(dot_at_ns(second), vga_dot_clock_hz);

    const std::uint64_t dots[] = {0,
                                  1,
                                  2,
                                  retrace_start_dot,
                                  vga_dots_per_refresh,
                                  vga_dot_clock_hz - 1,
                                  vga_dot_clock_hz,
                                  vga_dot_clock_hz + 1,
                                  1000 * vga_dots_per_refresh + retrace_end_dot,
                                  reference_dot_at_ns(10 * year)};
    for (const std::uint64_t dot : dots) {
        const std::uint64_t ns = dot_begin_ns(dot);
        EXPECT_EQ(dot_at_ns(ns), dot) << "dot " << dot;
        if (dot > 0) {
            EXPECT_EQ(dot_at_ns(ns - 1), dot - 1) << "dot " << dot;  // the first moment
        }
    }
}

TEST(KeyboardBuffer, HoldsFifteenStrokesAndDropsTheRest) {
    KeyboardBuffer keys;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(keys.push({static_cast<std::uint8_t>('a' + i), 0x1E}), i < 15) << i;
    }
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(keys.available());
        EXPECT_EQ(keys.read(), 'a' + i);
    }
    EXPECT_FALSE(keys.available());
    EXPECT_TRUE(keys.push({'z', 0x2C}));  // room again once read
}

TEST(KeyboardBuffer, ExtendedKeyReadsAsZeroThenScanCode) {
    KeyboardBuffer keys;
    keys.push({0, 0x3B});
    keys.push({27, 0x01});
    EXPECT_EQ(keys.read(), 0);
    EXPECT_TRUE(keys.available());
    EXPECT_EQ(keys.read(), 0x3B);
    EXPECT_EQ(keys.read(), 27);
    EXPECT_FALSE(keys.available());
}

TEST(KeyboardBuffer, LatchedEscapeAnswersEveryRead) {
    KeyboardBuffer keys;
    keys.push({0, 0x48});
    EXPECT_EQ(keys.read(), 0);
    keys.latch_escape();
    EXPECT_EQ(keys.read(), 0x48);  // a half-read extended key is finished first
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(keys.available());
        EXPECT_EQ(keys.read(), 27);
    }
}

namespace {
// How many of `count` strokes arriving `step_ms` apart from `first_ms` on are admitted.
int admitted(KeyArrivals& arrivals, int count, std::uint32_t first_ms, std::uint32_t step_ms) {
    int taken = 0;
    for (int i = 0; i < count; ++i) {
        taken += arrivals.admit(first_ms + static_cast<std::uint32_t>(i) * step_ms) ? 1 : 0;
    }
    return taken;
}
}  // namespace

TEST(KeyArrivals, DropsWhatArrivesWhileFifteenWouldWait) {
    // A frame lasts 14.27 ms; the show takes one stroke at each frame that begins.
    KeyArrivals flood;
    EXPECT_EQ(admitted(flood, 40, 1000, 0), 15);  // all at one moment
    EXPECT_EQ(admitted(flood, 40, 1100, 0), 7);   // 7 frames later, 7 were taken
    EXPECT_TRUE(flood.admit(1100 + 15 * 15));     // typed once the flood had drained

    KeyArrivals typing;  // a stroke every frame never fills the buffer
    EXPECT_EQ(admitted(typing, 1000, 5, 15), 1000);

    KeyArrivals wrapping;  // the events' clock wraps: 32 ms pass, 2 frames
    EXPECT_EQ(admitted(wrapping, 15, 0xFFFF'FFF0u, 0), 15);
    EXPECT_EQ(admitted(wrapping, 5, 0x10, 0), 2);

    KeyArrivals backwards;  // an earlier moment counts as the last one
    EXPECT_EQ(admitted(backwards, 15, 5000, 0), 15);
    EXPECT_FALSE(backwards.admit(4000));
}

TEST(VgaDac, IndexThenThreeSixBitComponentsThenAdvance) {
    VgaDac dac;
    dac.write_port(port_dac_write_index, 255);
    for (int v : {1, 2, 0xFF, 4, 5, 6}) dac.write_port(port_dac_data, static_cast<std::uint8_t>(v));
    EXPECT_EQ(dac.entries[255], (DacEntry{1, 2, 63}));
    EXPECT_EQ(dac.entries[0], (DacEntry{4, 5, 6}));  // the index wrapped
    dac.write_port(port_dac_data, 9);
    dac.write_port(port_dac_write_index, 7);  // restarts at red
    dac.write_port(port_dac_data, 10);
    EXPECT_EQ(dac.entries[1][0], 9);
    EXPECT_EQ(dac.entries[7][0], 10);
}

TEST(VgaDac, WideningMapsSixBitsOntoTheFullEightBitRange) {
    // The six bits, then their two high bits again: 32 = 100000b gives 10000010b = 130 (a
    // scaling by 255 / 63 that truncates would give 129, one that rounds 130).
    const std::pair<int, int> cases[] = {{0, 0},    {1, 4},    {15, 60},  {16, 65},  {31, 125},
                                         {32, 130}, {47, 190}, {48, 195}, {62, 251}, {63, 255}};
    for (const auto& [v, wide] : cases) {
        EXPECT_EQ(widen_dac_value(static_cast<std::uint8_t>(v)), wide) << v;
    }
    for (int v = 0; v < 64; ++v) {
        const int wide = widen_dac_value(static_cast<std::uint8_t>(v));
        EXPECT_EQ(wide >> 2, v);  // the DAC's own six bits stay the high bits of what is shown
        if (v > 0) {
            EXPECT_GT(wide, widen_dac_value(static_cast<std::uint8_t>(v - 1)));
        }
    }
}
