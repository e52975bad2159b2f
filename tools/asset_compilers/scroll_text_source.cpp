/*
 * Reads the scroll text line by line, checks each chunk and appends it with its closing spaces.
 * The first bad line ends the run through the local fail, so the result holds either all the
 * chunks or a fault.
 */
#include "assets/assets.h"
#include "tools/asset_compilers/scroller_sources.h"

namespace {

constexpr char chunk_bar = '|';
constexpr int lowest_code = 32;    // space
constexpr int highest_code = 122;  // 'z'

}  // namespace

CompiledAsset compile_scroll_text_source(std::istream& source) {
    CompiledAsset result;
    auto fail = [&](int at, std::string reason) {
        // Chunks already appended are dropped, so a fault never comes with partial bytes.
        result.bytes.clear();
        result.fault = SourceFault{at, std::move(reason)};
        return result;
    };

    int line_number = 0;
    int chunks = 0;
    std::string line;
    while (std::getline(source, line)) {
        ++line_number;
        // getline leaves the '\r' of a CRLF line end, which would otherwise hide the closing bar.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        // Tested after the skip above, so blank lines and comments may still follow the last
        // chunk.
        if (chunks == scroll_chunks) {
            return fail(line_number, "a fifth chunk; the text has exactly 4");
        }
        // A lone "|" would pass as both bars at once, so the length is tested first.
        if (line.size() < 2 || line.front() != chunk_bar || line.back() != chunk_bar) {
            return fail(line_number, "a chunk line starts and ends with '|'");
        }
        const std::string shown = line.substr(1, line.size() - 2);
        if (shown.size() != scroll_chunk_shown) {
            return fail(line_number, "chunk " + std::to_string(chunks) + " holds " +
                                         std::to_string(shown.size()) +
                                         " characters between its bars; a chunk shows 256");
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // As unsigned, a byte such as 0xE9 is reported as 233 and not as a negative code. A
            // bar inside the chunk is code 124 and is refused too.
            const auto code = static_cast<unsigned char>(shown[i]);
            if (code < lowest_code || code > highest_code) {
                return fail(line_number, "code " + std::to_string(code) + " at character " +
                                             std::to_string(i) + " of chunk " +
                                             std::to_string(chunks) +
                                             "; the text uses codes 32 to 122 only");
            }
        }
        result.bytes.insert(result.bytes.end(), shown.begin(), shown.end());
        // 276 - 256 = 20 spaces.
        result.bytes.insert(result.bytes.end(), scroll_chunk_bytes - scroll_chunk_shown, ' ');
        ++chunks;
    }
    if (chunks != scroll_chunks) {
        // The fault names the last line read, or 0 when the source is empty.
        return fail(line_number, "the source ends after " + std::to_string(chunks) +
                                     " chunks; the text has exactly 4");
    }
    return result;
}
