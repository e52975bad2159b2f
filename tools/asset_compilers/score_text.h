// How the score compiler reads its text: lines cut into tokens, numbers, REGISTER=VALUE
// settings, and the fault that ends the compilation at the first error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/asset_compilers/music_score.h"

namespace score {

struct Token {
    std::string_view text;
    int column;  // 1-based
};

// A fault found while reading; carried up to compile_score, which reports the first one.
struct Fault {
    ScoreError error;
};
[[noreturn]] void fail(int line, int column, std::string reason);

// Splits a line into whitespace-separated tokens; ';' starts a comment.
std::vector<Token> tokenize(std::string_view line);

// The whole text as a number in `base`. The score writes no signs: every number in it is a
// count, an index or a register's bits, so "-1" is no number.
std::optional<int> parse_number(std::string_view text, int base);

std::string quoted(std::string_view text);

// "KEY=VALUE" with VALUE in the given base; in base 16, exactly two digits.
struct Assignment {
    std::string_view key;
    int value;
};
Assignment parse_assignment(const Token& token, int line, int base);

}  // namespace score
