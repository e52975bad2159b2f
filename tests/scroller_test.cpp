// The sine scroller against small fonts and texts made to show what it reads and where it
// draws, and against the compiled-in assets.
#include "effects/scroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "video/frame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int marker_chars = 16;  // strip character k shows as marker k mod 16
constexpr std::uint8_t tail_code = 33 + marker_chars;
constexpr int tail_row = 17;

std::size_t text_index(int position) {
    return static_cast<std::size_t>(position / scroll_chunk_shown) * scroll_chunk_bytes +
           position % scroll_chunk_shown;
}

// Glyph of code 33 + m (m = 0..15): ink of value 1 across all 20 columns on row m only. The
// tail glyph inks row 17, so a character read from a chunk's unshown tail gives itself away.
Bytes marker_font() {
    Bytes glyphs(font_bytes, 0);
    for (int m = 0; m <= marker_chars; ++m) {
        const int row = m < marker_chars ? m : tail_row;
        for (int col = 0; col < glyph_size; ++col)
            glyphs[(1 + m) * glyph_bytes + col * 20 + row] = 1;
    }
    return glyphs;
}

// Strip character k is marker k mod 16; every tail byte is the tail code.
Bytes marker_text() {
    Bytes text(scroll_text_bytes, tail_code);
    for (int k = 0; k < 1024; ++k) text[text_index(k)] = static_cast<std::uint8_t>(33 + k % 16);
    return text;
}

Bytes text_of(std::uint8_t code) {
    return Bytes(scroll_text_bytes, code);
}

Bytes draw(const std::uint8_t* glyphs, const std::uint8_t* text, std::uint32_t scroll_pos) {
    Bytes frame(frame_bytes, 0);
    std::uint8_t* const saved = back_buffer;
    back_buffer = frame.data();
    draw_scroller_from(glyphs, text, scroll_pos);
    back_buffer = saved;
    return frame;
}

struct StripColumn {
    int marker;  // strip character mod 16
    int column;  // glyph column 0..19
};

// Reads back which strip column a marker-font frame shows at screen column sx: the row of the
// one ink pixel gives the marker (less the wave), its colour 193 + 2 (col + row) the column.
std::optional<StripColumn> shown_strip_column(const Bytes& frame, int sx) {
    std::optional<StripColumn> found;
    for (int y = 0; y < frame_height; ++y) {
        const std::uint8_t colour = frame[pixel_offset(sx, y)];
        if (colour == 0) continue;
        EXPECT_FALSE(found) << "two ink pixels in screen column " << sx;
        const int row = y - 12 - scroller_wave_offset(static_cast<std::int16_t>(sx));
        const int col = (colour + 256 - 193) % 256 / 2 - row;
        found = StripColumn{row, col};
    }
    return found;
}

TEST(ScrollerWave, OffsetsTruncateEightSinesOfTheColumn) {
    struct Case {
        int sx;
        int yoff;
    };
    // 157 gives 7.99994 and 220 gives -7.99992: rounding would reach 8 and -8.
    const Case cases[] = {{0, 0},   {1, 0},   {2, 0},    {3, 1},    {22, 7},  {157, 7},
                          {66, -1}, {191, 0}, {220, -7}, {-11, -4}, {331, -5}};
    for (const Case& c : cases) {
        EXPECT_EQ(scroller_wave_offset(static_cast<std::int16_t>(c.sx)), c.yoff) << "sx " << c.sx;
    }
    for (int sx = -11; sx <= 331; ++sx) {
        const int yoff = scroller_wave_offset(static_cast<std::int16_t>(sx));
        EXPECT_TRUE(yoff >= -7 && yoff <= 7) << "sx " << sx;
    }
}

// Every drawn screen column shows strip column scroll_pos + sx, and only the columns of the
// window 8 - rem .. 331 - rem, cut to the screen, are drawn.
TEST(Scroller, ShowsTheStripColumnUnderEachScreenColumnInsideTheWindow) {
    struct Case {
        std::uint32_t scroll_pos;
        int first_drawn;
        int last_drawn;
    };
    const Case cases[] = {
        {0, 8, 319},    {2, 6, 319},     {8, 0, 319},     {12, 0, 319},
        {14, 0, 317},   {18, 0, 313},    {20, 8, 319},    {5060, 8, 319},
        {5118, 0, 313}, {15340, 8, 319}, {20478, 0, 313}, {20480, 8, 319},
    };
    const Bytes glyphs = marker_font();
    const Bytes text = marker_text();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll_pos " << c.scroll_pos);
        const Bytes frame = draw(glyphs.data(), text.data(), c.scroll_pos);
        for (int sx = 0; sx < frame_width; ++sx) {
            const auto shown = shown_strip_column(frame, sx);
            const bool in_window = sx >= c.first_drawn && sx <= c.last_drawn;
            ASSERT_EQ(shown.has_value(), in_window) << "screen column " << sx;
            if (!shown) continue;
            const std::uint32_t strip_x = c.scroll_pos + static_cast<std::uint32_t>(sx);
            EXPECT_EQ(shown->marker, static_cast<int>(strip_x / 20 % 16)) << "screen column " << sx;
            EXPECT_EQ(shown->column, static_cast<int>(strip_x % 20)) << "screen column " << sx;
        }
    }
}

TEST(Scroller, StripCharacter256IsTheFirstByteOfChunk1) {
    // Only byte 276 holds a glyph with ink; the tail before it is spaces.
    Bytes text = text_of(' ');
    text[276] = 33;
    const Bytes glyphs = marker_font();
    const Bytes frame = draw(glyphs.data(), text.data(), 256 * 20);
    for (int sx = 0; sx < frame_width; ++sx) {
        EXPECT_EQ(shown_strip_column(frame, sx).has_value(), sx >= 8 && sx < 20) << sx;
    }
}

TEST(Scroller, ColoursFollowThePlaceInTheGlyphCell) {
    const Bytes solid(font_bytes, 1);
    const Bytes text = text_of('A');
    const Bytes frame = draw(solid.data(), text.data(), 0);
    struct Case {
        int col, row, colour;
    };
    // Past column + row 31 the sum leaves the band and wraps into the grey ramp.
    const Case cases[] = {{0, 0, 193}, {19, 12, 255}, {19, 13, 1}, {19, 19, 13}, {5, 7, 217}};
    for (const Case& c : cases) {
        const int sx = 20 + c.col;  // the second character of the strip at scroll_pos 0
        const int y = 12 + c.row + scroller_wave_offset(static_cast<std::int16_t>(sx));
        EXPECT_EQ(frame[pixel_offset(sx, y)], c.colour) << "column " << c.col << ", row " << c.row;
    }
}

TEST(Scroller, LeavesPixelsWithoutInkAlone) {
    const Bytes glyphs = marker_font();
    const Bytes spaces = text_of(' ');
    EXPECT_EQ(draw(font, spaces.data(), 0), Bytes(frame_bytes, 0));
    // Codes outside 32..131 have no glyph and draw nothing either.
    for (const std::uint8_t code : {std::uint8_t{10}, std::uint8_t{132}, std::uint8_t{255}}) {
        const Bytes text = text_of(code);
        EXPECT_EQ(draw(glyphs.data(), text.data(), 0), Bytes(frame_bytes, 0)) << int{code};
    }
    // Over a background, only ink pixels change.
    Bytes frame(frame_bytes, 7);
    std::uint8_t* const saved = back_buffer;
    back_buffer = frame.data();
    draw_scroller(0);
    back_buffer = saved;
    const Bytes drawn_on_black = draw(font, scroll_text, 0);
    for (std::size_t i = 0; i < frame_bytes; ++i) {
        ASSERT_EQ(frame[i], drawn_on_black[i] != 0 ? drawn_on_black[i] : 7) << "byte " << i;
    }
}

TEST(Scroller, CompiledInTextStartsWithThirteenBlankCharacters) {
    const Bytes frame = draw(font, scroll_text, 0);
    for (int sx = 0; sx < 13 * 20; ++sx) ASSERT_FALSE(shown_strip_column(frame, sx)) << sx;
    EXPECT_NE(frame, Bytes(frame_bytes, 0));
}

TEST(Scroller, Position20480DrawsWhatPosition0Draws) {
    EXPECT_EQ(draw(font, scroll_text, 20480), draw(font, scroll_text, 0));
}

TEST(Scroller, Position20ShowsTheTextOneCharacterOn) {
    // The same text with every shown character moved one place towards the start of the ring.
    Bytes shifted(scroll_text, scroll_text + scroll_text_bytes);
    for (int p = 0; p < 1024; ++p) shifted[text_index(p)] = scroll_text[text_index((p + 1) % 1024)];
    EXPECT_EQ(draw(font, scroll_text, 20), draw(font, shifted.data(), 0));
    EXPECT_NE(draw(font, scroll_text, 20), draw(font, scroll_text, 0));
}

}  // namespace
