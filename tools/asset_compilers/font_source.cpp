/*
 * Turns the font's text art into a flat array with one byte per pixel, 1 for ink and 0 for none.
 * compile_font_source walks the codes in order and, for each, skips filler, checks the header and
 * takes 20 rows from a Reader, which counts lines for the fault messages. The first fault ends the
 * run, and the result then carries a line and a reason instead of bytes.
 */
#include <sstream>

#include "assets/assets.h"
#include "tools/asset_compilers/scroller_sources.h"

namespace {

constexpr int last_code = first_glyph_code + glyph_count - 1;  // 131
constexpr int empty_rows_on_top = 3;

// The space and the codes past the printable ASCII range have empty glyphs; every printable
// character from '!' to '}' is drawn.
bool glyph_is_drawn(int code) {
    return code > ' ' && code <= '}';
}

// Codes 33 to 126 also show their character: 65 gives "glyph 65 ('A')", while 32 or 127 gives the
// number alone.
std::string describe(int code) {
    std::ostringstream s;
    s << "glyph " << code;
    if (code > ' ' && code < 127) s << " ('" << static_cast<char>(code) << "')";
    return s.str();
}

// line_number is that of the last line read, counted from 1. It stays put at the end of the
// source, so a source that ends early is reported at its last line.
struct Reader {
    std::istream& in;
    int line_number = 0;

    // The next line, without a trailing carriage return; false at the end of the source.
    bool next(std::string& line) {
        if (!std::getline(in, line)) return false;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
};

// Filler is skipped only between glyphs; an empty line among a glyph's rows fails the length
// check.
bool is_filler(const std::string& line) {
    return line.empty() || line[0] == ';';
}

// "glyph CODE" with an optional label after a space; gives the code or -1.
int parse_header(const std::string& line) {
    std::istringstream s(line);
    std::string word;
    int code = -1;
    if (!(s >> word) || word != "glyph" || !(s >> code)) return -1;
    // The number must end at a space or at the end of the line: "glyph 65 A" passes, "glyph 65A"
    // does not.
    const int after = s.peek();
    if (after != EOF && after != ' ') return -1;
    return code;
}

}  // namespace

CompiledAsset compile_font_source(std::istream& source) {
    CompiledAsset result;
    result.bytes.assign(font_bytes, 0);
    Reader reader{source};
    std::string line;
    auto fail = [&](int at, std::string reason) {
        // The bytes go first, so a fault never comes with a half-filled font.
        result.bytes.clear();
        result.fault = SourceFault{at, std::move(reason)};
        return result;
    };

    for (int code = first_glyph_code; code <= last_code; ++code) {
        bool have_line = reader.next(line);
        while (have_line && is_filler(line)) have_line = reader.next(line);
        if (!have_line) {
            return fail(reader.line_number, "the source ends before " + describe(code) +
                                                "; glyphs 32 to 131 are needed");
        }
        const int header_line = reader.line_number;
        const int found = parse_header(line);
        if (found < 0) {
            return fail(header_line,
                        "expected \"glyph " + std::to_string(code) + "\", found \"" + line + "\"");
        }
        if (found != code) {
            return fail(header_line, "found glyph " + std::to_string(found) + " where glyph " +
                                         std::to_string(code) +
                                         " comes: the glyphs run from 32 to 131 in order");
        }

        std::uint8_t* glyph = result.bytes.data() + (code - first_glyph_code) * glyph_bytes;
        bool has_ink = false;
        for (int row = 0; row < glyph_size; ++row) {
            if (!reader.next(line)) {
                return fail(reader.line_number, describe(code) + " ends after " +
                                                    std::to_string(row) +
                                                    " rows; a glyph has 20 rows");
            }
            if (line.size() != glyph_size) {
                return fail(reader.line_number,
                            "row " + std::to_string(row) + " of " + describe(code) + " has " +
                                std::to_string(line.size()) + " characters; a glyph row has 20");
            }
            for (int col = 0; col < glyph_size; ++col) {
                const char c = line[col];
                if (c != '#' && c != '.') {
                    return fail(reader.line_number,
                                std::string("character '") + c + "' in column " +
                                    std::to_string(col) + " of " + describe(code) +
                                    "; only '#' (ink) and '.' (none) are allowed");
                }
                if (c != '#') continue;
                if (row < empty_rows_on_top) {
                    return fail(reader.line_number, "ink in row " + std::to_string(row) + " of " +
                                                        describe(code) +
                                                        "; rows 0 to 2 of every glyph stay empty");
                }
                // Pixels lie column by column, each from top to bottom: ink in column 2, row 5
                // sets byte 2 * 20 + 5 = 45.
                glyph[col * glyph_size + row] = 1;
                has_ink = true;
            }
        }
        // Whether a glyph has ink is known only after all its rows, so these two faults point at
        // its header line.
        if (has_ink && !glyph_is_drawn(code)) {
            return fail(header_line, describe(code) + " must be empty: only '!' to '}' are drawn");
        }
        if (!has_ink && glyph_is_drawn(code)) {
            return fail(header_line, describe(code) + " has no ink");
        }
    }

    // Only filler may follow the last glyph. A surplus row there is caught here; after an earlier
    // glyph it fails as a bad header.
    while (reader.next(line)) {
        if (!is_filler(line)) {
            return fail(reader.line_number, "text after the last glyph (131): \"" + line + "\"");
        }
    }
    return result;
}
