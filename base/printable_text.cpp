#include "base/printable_text.h"

#include <cstdio>

std::string escaped(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            shown += code;
        }
    }
    return shown;
}

std::string quoted(const std::string& text) {
    constexpr std::size_t shown_bytes = 40;
    return "'" + escaped(text.substr(0, shown_bytes)) + (text.size() > shown_bytes ? "...'" : "'");
}
