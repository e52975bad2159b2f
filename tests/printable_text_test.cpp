#include "base/printable_text.h"

#include <gtest/gtest.h>

#include <string>

// What a terminal would act on is written as \xNN, and nothing else changes; a long text is cut
// with "...", also where the buffer ends first.
TEST(PrintableText, EscapesWhatATerminalActsOnAndCutsALongText) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, 100% ASCII ~", "plain text, 100% ASCII ~"},
        {"\x1b[2J\x1b]0;title\a", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("a\0b\tc\r\n\x7f", 8), "a\\x00b\\x09c\\x0d\\x0a\\x7f"},
        // Characters beyond ASCII as they are; C1 controls, raw or in UTF-8, and what is no
        // UTF-8 (a lone continuation byte, an overlong form, a surrogate, a cut sequence) not.
        {"Bilder \xe2\x80\x93 \xe7\x94\xbb\xf0\x9f\x8e\xa8",
         "Bilder \xe2\x80\x93 \xe7\x94\xbb\xf0\x9f\x8e\xa8"},
        {"\x9b\xc2\x9b\xc2\xa0", "\\x9b\\xc2\\x9b\xc2\xa0"},
        {"\x89PNG \xc0\xaf \xed\xa0\x80 \xe2\x80",
         "\\x89PNG \\xc0\\xaf \\xed\\xa0\\x80 \\xe2\\x80"},
        {std::string(41, 'x'), std::string(40, 'x') + "..."},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(printable(text, 40), shown) << shown;
    EXPECT_EQ(quoted_text(std::string(100000, 'y')), "'" + std::string(40, 'y') + "...'");

    char out[12];
    EXPECT_EQ(write_printable("\x1b\x1b\x1b", 100, out, sizeof out), 11u);
    EXPECT_EQ(std::string(out), "\\x1b\\x1b...");
    EXPECT_EQ(write_printable("abcdefghijklmnop", 100, out, sizeof out), 11u);
    EXPECT_EQ(std::string(out), "abcdefgh...");
}
