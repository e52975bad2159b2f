// The compiled-in font and scroll text: their layout and the look they promise, which no
// compiler checks, and the compilers' answers to broken sources, which hold the format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "tools/asset_compilers/scroller_sources.h"

namespace {

// Glyphs lie one after another, each stored column by column, so the column is multiplied by the
// glyph size and the row is added last. Nothing checks the range: a code below first_glyph_code,
// or a column or row outside the cell, reads another glyph's pixels or leaves the array.
std::uint8_t glyph_pixel(int code, int col, int row) {
    return font[(code - first_glyph_code) * glyph_bytes + col * glyph_size + row];
}

// Starts inside out, with left and top past the last cell and right and bottom before the first,
// so the first ink pixel sets all four edges. A glyph without ink keeps these values, and its
// width comes out as -1 - 20 + 1 = -20.
struct InkBox {
    int left = glyph_size, right = -1, top = glyph_size, bottom = -1;
    int width() const { return right - left + 1; }
};

InkBox ink_box(int code) {
    InkBox box;
    for (int col = 0; col < glyph_size; ++col) {
        for (int row = 0; row < glyph_size; ++row) {
            if (!glyph_pixel(code, col, row)) continue;
            box.left = std::min(box.left, col);
            box.right = std::max(box.right, col);
            box.top = std::min(box.top, row);
            box.bottom = std::max(box.bottom, row);
        }
    }
    return box;
}

// Joins the visible parts of the chunks and leaves out the 20 closing spaces of each. Position 255
// is byte 255, position 256 jumps to byte 276, and position 1023 is byte 3 * 276 + 255 = 1083.
// Positions in the result therefore run on across chunk borders.
std::string shown_text() {
    std::string text;
    for (int p = 0; p < scroll_chunks * scroll_chunk_shown; ++p) {
        text += static_cast<char>(scroll_text[p / 256 * 276 + p % 256]);
    }
    return text;
}

TEST(Font, IsStoredColumnByColumn) {
    // Column 3, row 5 of 'A' lies in the apex of its arch, at byte 33 * 400 + 3 * 20 + 5; the
    // transposed place, column 5 of row 3, is above every capital.
    EXPECT_EQ(font[13265], 1);
    EXPECT_EQ(glyph_pixel('A', 5, 3), 0);
    // The stem of 'L' is on the left, its foot at the bottom.
    EXPECT_EQ(glyph_pixel('L', 1, 8), 1);
    EXPECT_EQ(glyph_pixel('L', 8, 8), 0);
    EXPECT_EQ(glyph_pixel('L', 8, 16), 1);
}

TEST(Font, KeepsTheFacesLinesAndWidths) {
    struct Group {
        const char* chars;
        int top, bottom;
    };
    const Group groups[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 5, 16},  // capitals and digits
        {"acemnorsuvwxz", 8, 16},                         // lower-case bodies
        {"bdhkl", 4, 16},                                 // ascenders
        {"gpqy", 8, 19},                                  // descenders
        {"j", 4, 19},
    };
    for (const Group& group : groups) {
        for (const char* c = group.chars; *c; ++c) {
            // Top and bottom must match exactly, so one stray pixel above or below a group's lines
            // fails the glyph, as does a glyph that stops short of them.
            const InkBox box = ink_box(*c);
            EXPECT_EQ(box.top, group.top) << "'" << *c << "'";
            EXPECT_EQ(box.bottom, group.bottom) << "'" << *c << "'";
        }
    }
    for (int code = 33; code <= 125; ++code) {
        const InkBox box = ink_box(code);
        // This also catches a glyph with no ink: its left edge stays at 20, while its negative
        // width would pass the upper limit below.
        EXPECT_LE(box.left, 3) << "glyph " << code;
        const bool widest = code == 'W' || code == 'w' || code == '%';
        if (widest) {
            EXPECT_TRUE(box.width() >= 17 && box.width() <= 19) << "glyph " << code;
        } else {
            EXPECT_LE(box.width(), 16) << "glyph " << code;
        }
        // Where column + row reaches 32 the scroller's colour leaves the band for the grey
        // ramp: only the widest glyphs may go there.
        for (int col = 0; col < glyph_size; ++col) {
            // Columns 0 to 12 start past the last row and are skipped; column 13 has only row 19
            // to check, and column 19 has rows 13 to 19.
            for (int row = 32 - col; row < glyph_size; ++row) {
                if (row >= 0 && glyph_pixel(code, col, row) && !widest) {
                    ADD_FAILURE() << "ink at column " << col << ", row " << row << " of " << code;
                }
            }
        }
    }
    for (const char c : std::string("ilI")) EXPECT_EQ(ink_box(c).width(), 3) << c;
    int letters_and_digits_9_to_11 = 0;
    const std::string alphanumerics =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (const char c : alphanumerics) {
        const int w = ink_box(c).width();
        letters_and_digits_9_to_11 += w >= 9 && w <= 11;
    }
    // Three quarters, compared in whole numbers: of the 62 characters at least 47 must fall in the
    // range, since 46 * 4 = 184 is below 186.
    EXPECT_GE(letters_and_digits_9_to_11 * 4, static_cast<int>(alphanumerics.size()) * 3)
        << "most letters and digits are 9 to 11 pixels wide";
}

TEST(ScrollText, OpensWithThirteenSpacesAndClosesWithTheReplayWord) {
    const std::string text = shown_text();
    EXPECT_EQ(text.find_first_not_of(' '), 13u);
    // ... a run of exactly 32 spaces, then one word whose last letter is position 1023.
    const std::size_t last_space = text.find_last_of(' ');
    // Ensures a closing word of at least two letters. Text that ends in a space fails here, and so
    // does text with no space at all, because npos is the largest size_t value.
    ASSERT_LT(last_space, 1022u);
    const std::string word = text.substr(last_space + 1);
    for (const char c : word) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << word;
    // The search runs backwards from the last space to the nearest other character; one past that
    // is where the run begins. With a six-letter closing word the last space is at 1017, so the
    // run must start at 986.
    const std::size_t run_start = text.find_last_not_of(' ', last_space) + 1;
    EXPECT_EQ(last_space + 1 - run_start, 32u);
}

TEST(ScrollText, CreditsTheCodersAndThePlayer) {
    const std::string text = shown_text();
    // The search is over the joined text, so a phrase that crosses from one chunk into the next is
    // still found.
    for (const char* phrase : {"C implementation by R-Wick/QZ", "Tomcat", "Marlow", "80286",
                               "640 KB", "AdLib", "secret part"}) {
        EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
    }
}

// A well-formed font source: glyph 33..125 ink one pixel, at column 4 of row 7.
std::vector<std::string> valid_font_lines() {
    std::vector<std::string> lines{"; a test font"};
    for (int code = 32; code <= 131; ++code) {
        // Each glyph takes exactly 22 lines: a blank one, the header and 20 rows. font_row_line()
        // counts on this layout and on the single comment line at the top, so a change here must
        // be made there too.
        lines.push_back("");
        lines.push_back("glyph " + std::to_string(code));
        for (int row = 0; row < 20; ++row) {
            std::string r(20, '.');
            // Ink goes only where the compiler accepts it: the space and the codes from 126 up
            // must stay empty, and rows 0 to 2 must be clear.
            if (row == 7 && code >= 33 && code <= 125) r[4] = '#';
            lines.push_back(r);
        }
    }
    return lines;
}

// Line number (1-based) of row `row` of glyph `code` in valid_font_lines().
int font_row_line(int code, int row) {
    return 1 + (code - 32) * 22 + 2 + 1 + row;
}
int font_header_line(int code) {
    return font_row_line(code, 0) - 1;
}

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

CompiledAsset compile_font_text(const std::string& source) {
    std::istringstream in(source);
    return compile_font_source(in);
}

CompiledAsset compile_scroll_text(const std::string& source) {
    std::istringstream in(source);
    return compile_scroll_text_source(in);
}

TEST(FontCompiler, TurnsTextArtIntoColumnMajorGlyphs) {
    const CompiledAsset asset = compile_font_text(join(valid_font_lines()));
    ASSERT_FALSE(asset.fault) << asset.fault->line << ": " << asset.fault->reason;
    ASSERT_EQ(asset.bytes.size(), font_bytes);
    for (std::size_t i = 0; i < font_bytes; ++i) {
        const std::size_t glyph = i / glyph_bytes, in_glyph = i % glyph_bytes;
        // Glyphs 1 to 93 are codes 33 to 125. Column 4, row 7 is byte 87 of a glyph, whereas
        // storing by rows would put the same pixel at byte 144, so a transposed result cannot
        // pass.
        const bool ink = glyph >= 1 && glyph <= 93 && in_glyph == 4 * 20 + 7;
        ASSERT_EQ(asset.bytes[i], ink ? 1 : 0) << "byte " << i;
    }
}

TEST(FontCompiler, RejectsBrokenSourcesWithTheLineAndTheReason) {
    struct Case {
        const char* what;
        // Breaks one thing in an otherwise valid source. The lambdas capture nothing, which lets
        // them convert to this plain function pointer.
        void (*spoil)(std::vector<std::string>&);
        int line;
        const char* reason;
    };
    // Line numbers count from 1 and the vector from 0, hence the - 1 at each edit. A fault in a
    // single row is expected at that row, but one that concerns the glyph as a whole, such as
    // missing or forbidden ink, at its header. The source cut short is reported at its last
    // remaining line.
    const Case cases[] = {
        {"short row", [](auto& l) { l[font_row_line(65, 5) - 1].pop_back(); }, font_row_line(65, 5),
         "has 19 characters"},
        {"stray character", [](auto& l) { l[font_row_line(66, 9) - 1][3] = 'x'; },
         font_row_line(66, 9), "character 'x' in column 3"},
        {"ink on row 1", [](auto& l) { l[font_row_line(40, 1) - 1][0] = '#'; },
         font_row_line(40, 1), "rows 0 to 2"},
        {"glyph out of order", [](auto& l) { l[font_header_line(50) - 1] = "glyph 51"; },
         font_header_line(50), "found glyph 51 where glyph 50"},
        {"no header", [](auto& l) { l[font_header_line(33) - 1] = "gylph 33"; },
         font_header_line(33), "expected \"glyph 33\""},
        {"ink in the space", [](auto& l) { l[font_row_line(32, 10) - 1][2] = '#'; },
         font_header_line(32), "must be empty"},
        {"ink past '}'", [](auto& l) { l[font_row_line(126, 10) - 1][2] = '#'; },
         font_header_line(126), "must be empty"},
        {"empty letter", [](auto& l) { l[font_row_line(90, 7) - 1][4] = '.'; },
         font_header_line(90), "glyph 90 ('Z') has no ink"},
        {"source cut short", [](auto& l) { l.resize(font_row_line(99, 19)); },
         font_row_line(99, 19), "ends before glyph 100"},
        {"text after the last glyph", [](auto& l) { l.push_back("glyph 132"); },
         font_row_line(131, 19) + 1, "text after the last glyph"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that no earlier damage can set off the fault first.
        auto lines = valid_font_lines();
        c.spoil(lines);
        const CompiledAsset asset = compile_font_text(join(lines));
        // Must stop the test on failure, because the lines below read through the fault.
        ASSERT_TRUE(asset.fault) << c.what;
        EXPECT_EQ(asset.fault->line, c.line) << c.what;
        EXPECT_NE(asset.fault->reason.find(c.reason), std::string::npos)
            << c.what << ": " << asset.fault->reason;
        // A refused source must yield no bytes at all, not the part compiled before the fault.
        EXPECT_TRUE(asset.bytes.empty()) << c.what;
    }
}

// The opening bar shifts the text by one, so character n of the chunk is at index n + 1 of this
// string.
std::string chunk_line(char fill) {
    return "|" + std::string(256, fill) + "|";
}

TEST(ScrollTextCompiler, ClosesEachChunkWith20Spaces) {
    // The comment, the blank line and the carriage return are there to be dropped: none of them
    // may count as a chunk or reach the bytes compared below.
    const CompiledAsset asset =
        compile_scroll_text("; comment\n" + chunk_line('a') + "\n\n" + chunk_line('b') + "\r\n" +
                            chunk_line('c') + "\n" + chunk_line('d') + "\n");
    ASSERT_FALSE(asset.fault) << asset.fault->reason;
    ASSERT_EQ(asset.bytes.size(), scroll_text_bytes);
    for (std::size_t i = 0; i < scroll_text_bytes; ++i) {
        const std::size_t in_chunk = i % 276;
        // The letter follows from the chunk number: byte 276 must be 'b', while bytes 256 to 275
        // are the spaces that close chunk 0.
        const char expected = in_chunk < 256 ? static_cast<char>('a' + i / 276) : ' ';
        ASSERT_EQ(asset.bytes[i], expected) << "byte " << i;
    }
}

TEST(ScrollTextCompiler, RejectsBrokenSourcesWithTheLineAndTheReason) {
    const std::string good = chunk_line('x') + "\n";
    // The bad characters replace an 'x' rather than being added, which keeps the chunk at 256
    // characters so that its length is not what gets refused. Index 10 is reported as character 9,
    // and index 200 as character 199.
    std::string with_tab = chunk_line('x');
    with_tab[10] = '\t';
    std::string with_brace = chunk_line('x');
    with_brace[200] = '{';
    struct Case {
        std::string source;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {good + good + good, 3, "ends after 3 chunks"},
        {good + good + good + good + good, 5, "a fifth chunk"},
        {good + "|" + std::string(255, 'x') + "|\n" + good + good, 2, "holds 255 characters"},
        {good + good + std::string(256, 'x') + "\n" + good, 3, "starts and ends with '|'"},
        {good + with_tab + "\n" + good + good, 2, "code 9 at character 9 of chunk 1"},
        {good + good + good + with_brace + "\n", 4, "code 123 at character 199 of chunk 3"},
    };
    for (const Case& c : cases) {
        const CompiledAsset asset = compile_scroll_text(c.source);
        ASSERT_TRUE(asset.fault) << c.reason;
        EXPECT_EQ(asset.fault->line, c.line) << c.reason;
        EXPECT_NE(asset.fault->reason.find(c.reason), std::string::npos) << asset.fault->reason;
        EXPECT_TRUE(asset.bytes.empty()) << c.reason;
    }
}

}  // namespace
