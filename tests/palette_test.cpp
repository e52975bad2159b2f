// The show's palette as the DAC receives it: the fixed ramps and the rotating band.
#include "video/palette.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/headless/headless.h"
#include "ring_colours.h"

namespace {

// The casts are needed because an int that is not a constant may not narrow inside braces.
DacEntry rgb(int r, int g, int b) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
            static_cast<std::uint8_t>(b)};
}

// Returns a copy of the whole DAC, so bands taken at two phases can be compared after a later call
// has moved the ring on.
DacPalette band_after(std::int16_t phase) {
    cycle_palette(phase);
    return headless::dac();
}

}  // namespace

TEST(Palette, FixedRampsAreGreyOrangeAndGreen) {
    headless::reset();
    set_show_palette();
    const DacPalette& dac = headless::dac();
    struct Case {
        // Within a ramp, step k gives (k, k, k) from entry 0, (k, k/2, 0) from 64 and (k/2, k,
        // k/2) from 128. Entry 131 is k = 3, so its halves truncate from 1.5 to 1.
        int entry;
        DacEntry colour;
    };
    // Each ramp's ends and the entries beside them; the halved components truncate.
    for (const Case& c :
         {Case{0, rgb(0, 0, 0)}, Case{1, rgb(1, 1, 1)}, Case{62, rgb(62, 62, 62)},
          Case{63, rgb(63, 63, 63)}, Case{64, rgb(0, 0, 0)}, Case{65, rgb(1, 0, 0)},
          Case{66, rgb(2, 1, 0)}, Case{126, rgb(62, 31, 0)}, Case{127, rgb(63, 31, 0)},
          Case{128, rgb(0, 0, 0)}, Case{129, rgb(0, 1, 0)}, Case{131, rgb(1, 3, 1)},
          Case{190, rgb(31, 62, 31)}, Case{191, rgb(31, 63, 31)}}) {
        EXPECT_EQ(dac[c.entry], c.colour) << "entry " << c.entry;
    }
    for (int i = 192; i < 256; ++i) EXPECT_EQ(dac[i], rgb(0, 0, 0)) << "band untouched: " << i;
}

TEST(Palette, BandAtPhaseZeroHoldsTheRingInOrder) {
    headless::reset();
    const DacPalette dac = band_after(0);
    struct Case {
        int entry;
        DacEntry colour;
    };
    // These are the first and last colours of the ring's four runs of 16. In the first, blue
    // climbs by 4 an entry, from 3 at 192 to 3 + 15 * 4 = 63 at 207.
    for (const Case& c :
         {Case{192, rgb(0, 0, 3)}, Case{207, rgb(0, 0, 63)}, Case{208, rgb(0, 3, 63)},
          Case{223, rgb(0, 63, 18)}, Case{224, rgb(3, 60, 16)}, Case{239, rgb(63, 0, 1)},
          Case{240, rgb(60, 0, 0)}, Case{255, rgb(0, 0, 0)}}) {
        EXPECT_EQ(dac[c.entry], c.colour) << "entry " << c.entry;
    }
    for (int i = 0; i < 192; ++i) EXPECT_EQ(dac[i], rgb(0, 0, 0)) << "fixed ramps untouched: " << i;
}

TEST(Palette, BandRotatesByOneEntryPerPhaseAndRepeatsEvery64) {
    headless::reset();
    const DacPalette at1 = band_after(1);
    // One phase moves each colour up an entry, so the ring's last colour, black, wraps round to
    // 192.
    EXPECT_EQ(at1[192], rgb(0, 0, 0));
    EXPECT_EQ(at1[193], rgb(0, 0, 3));
    for (int t : {0, 1, 17, 63, 1000, -1, -32768, 32767}) {
        const DacPalette a = band_after(static_cast<std::int16_t>(t));
        // At 32767 the sum 32831 wraps to -32705 in 16 bits. The period still holds there, because
        // 65536 is a multiple of 64.
        const DacPalette b = band_after(static_cast<std::int16_t>(t + 64));
        EXPECT_EQ(a, b) << "phase " << t;
        for (int q = 0; q < 64; ++q) {
            // The remainder takes the sign of q - t, so 64 is added before the second one. With t
            // = 1 and q = 0, -1 becomes 63.
            const int ring = ((q - t) % 64 + 64) % 64;
            EXPECT_EQ(a[192 + q], ring_colour(ring)) << "phase " << t << " entry " << 192 + q;
        }
    }
    // 65535 read as 16 bits is -1; the next phase, 0, is exactly one step on.
    const DacPalette last = band_after(-1);
    const DacPalette first = band_after(0);
    for (int q = 0; q < 64; ++q) EXPECT_EQ(first[192 + (q + 1) % 64], last[192 + q]);
}

TEST(Palette, RingColoursAreDistinctAndChangeSmoothly) {
    headless::reset();
    const DacPalette ring = band_after(0);  // entry 192 + j holds C(j)
    std::set<DacEntry> seen;
    for (int j = 0; j < 64; ++j) {
        const DacEntry& c = ring[192 + j];
        // The last colour is compared with the first too, since they become neighbours as the band
        // turns: (0, 0, 0) and (0, 0, 3) differ by 3.
        const DacEntry& next = ring[192 + (j + 1) % 64];
        seen.insert(c);
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(c[k], 63);
            EXPECT_LE(std::abs(c[k] - next[k]), 4)
                << "between ring colours " << j << " and " << j + 1;
        }
    }
    EXPECT_EQ(seen.size(), 64u);
}
