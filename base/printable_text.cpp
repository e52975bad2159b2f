#include "base/printable_text.h"

#include <algorithm>
#include <cstdio>

namespace {

// The length of the UTF-8 sequence of a printable character at the start of `text`: 1 for
// printable ASCII, 2 to 4 for a well-formed sequence of a character beyond ASCII other than
// the C1 controls (U+0080 to U+009F, which terminals act on as ESC sequences); 0 otherwise.
std::size_t printable_sequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead >= 0x20 && lead < 0x7f) return 1;
    std::size_t length = 0;
    unsigned char second_low = 0x80, second_high = 0xbf;
    if (lead == 0xc2) {
        length = 2, second_low = 0xa0;  // past the C1 controls
    } else if (lead > 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead == 0xe0) {
        length = 3, second_low = 0xa0;  // no overlong form
    } else if (lead == 0xed) {
        length = 3, second_high = 0x9f;  // no surrogate
    } else if (lead >= 0xe1 && lead <= 0xef) {
        length = 3;
    } else if (lead == 0xf0) {
        length = 4, second_low = 0x90;
    } else if (lead >= 0xf1 && lead <= 0xf3) {
        length = 4;
    } else if (lead == 0xf4) {
        length = 4, second_high = 0x8f;  // up to U+10FFFF
    }
    if (length == 0 || text.size() < length) return 0;
    if (byte(1) < second_low || byte(1) > second_high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    }
    return length;
}

}  // namespace

std::size_t write_printable(std::string_view text, std::size_t longest, char* out,
                            std::size_t out_size) {
    static constexpr std::string_view cut_mark = "...";
    // Room for the longest piece of one byte (\xNN), the mark and the NUL.
    const std::size_t room = out_size > cut_mark.size() + 4 ? out_size - cut_mark.size() - 1 : 0;
    const std::size_t shown = std::min(text.size(), longest);
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < shown) {
        const std::size_t sequence = printable_sequence(text.substr(i, shown - i));
        const std::size_t bytes = sequence != 0 ? sequence : 4;
        if (used + bytes > room) break;
        if (sequence != 0) {
            text.copy(out + used, sequence, i);
        } else {
            std::snprintf(out + used, 5, "\\x%02x", static_cast<unsigned char>(text[i]));
        }
        used += bytes;
        i += sequence != 0 ? sequence : 1;
    }
    if (i < text.size()) {
        for (const char c : cut_mark) {
            if (used + 1 < out_size) out[used++] = c;
        }
    }
    used = std::min(used, out_size > 0 ? out_size - 1 : 0);
    if (out_size > 0) out[used] = '\0';
    return used;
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
