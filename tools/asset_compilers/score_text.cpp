/*
 * Cuts a line into tokens with their columns and reads numbers and settings from them. Every error
 * goes through fail, which throws a Fault, so callers need no checks after a call that can fail.
 * Tokens and assignment keys are views into the line's text, which must outlive them.
 */
#include "tools/asset_compilers/score_text.h"

#include <cctype>
#include <charconv>

namespace score {

void fail(int line, int column, std::string reason) {
    throw Fault{ScoreError{line, column, std::move(reason)}};
}

std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ';') break;
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        // A ';' ends a token even without a space before it: "C-4 ..;x" gives tokens at columns 1
        // and 5.
        while (i < line.size() && line[i] != ';' &&
               !std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        tokens.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
    }
    return tokens;
}

std::optional<int> parse_number(std::string_view text, int base) {
    // Unsigned, because from_chars then refuses a minus sign.
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end test refuses trailing text such as "12x".
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
    if (value > 0x7FFFFFFF) return {};
    return static_cast<int>(value);
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

Assignment parse_assignment(const Token& token, int line, int base) {
    const std::size_t equals = token.text.find('=');
    if (equals == std::string_view::npos) {
        fail(line, token.column, "expected REGISTER=VALUE, found " + quoted(token.text));
    }
    const std::string_view value_text = token.text.substr(equals + 1);
    const auto value = parse_number(value_text, base);
    const bool fits = value && (base == 16 ? value_text.size() == 2 : true);
    if (!fits) {
        // Points at the value, not the key: "20=G1" at column 5 is reported at column 8.
        fail(line, token.column + static_cast<int>(equals) + 1,
             "bad value " + quoted(value_text) +
                 (base == 16 ? ": registers take two hex digits" : ": expected a number"));
    }
    return {token.text.substr(0, equals), *value};
}

}  // namespace score
