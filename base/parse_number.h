// Whole numbers from the command line: all of the text must be digits of a number that fits,
// so "12x", "", "-1" for an unsigned type and "99999999999" for an int are all refused.
#pragma once

#include <charconv>
#include <string_view>

template <typename Number>
bool parse_number(std::string_view text, Number& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}
