#include "base/printable_text.h"

#include <algorithm>
#include <cstdio>

std::size_t write_printable(std::string_view text, std::size_t longest, char* out,
                            std::size_t out_size) {
    static constexpr std::string_view cut_mark = "...";
    // Room for the longest piece of one byte (\xNN), the mark and the NUL.
    const std::size_t room = out_size > cut_mark.size() + 4 ? out_size - cut_mark.size() - 1 : 0;
    std::size_t used = 0;
    std::size_t i = 0;
    for (; i < text.size() && i < longest; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool plain = byte >= 0x20 && byte < 0x7f;
        if (used + (plain ? 1 : 4) > room) break;
        if (plain) {
            out[used++] = static_cast<char>(byte);
        } else {
            std::snprintf(out + used, 5, "\\x%02x", byte);
            used += 4;
        }
    }
    if (i < text.size()) {
        for (const char c : cut_mark) {
            if (used + 1 < out_size) out[used++] = c;
        }
    }
    if (out_size > 0) out[std::min(used, out_size - 1)] = '\0';
    return std::min(used, out_size > 0 ? out_size - 1 : 0);
}

std::string printable(std::string_view text, std::size_t longest) {
    const std::size_t shown = std::min(text.size(), longest);
    std::string out(shown * 4 + 8, '\0');
    out.resize(write_printable(text, longest, out.data(), out.size()));
    return out;
}

std::string quoted_text(std::string_view text, std::size_t longest) {
    return "'" + printable(text, longest) + "'";
}
