/*
 * Translates the written score into the bytes of an HSC module. compile_score cuts the text into
 * lines and feeds them to one Reader, which opens a block at a keyword and otherwise hands the
 * line to the block that is open. After the last line, finish closes that block, checks the score
 * as a whole and lays out the module. A fault at any step leaves as an exception, which
 * compile_score turns into a failed result.
 */
#include "tools/asset_compilers/music_score.h"

#include <algorithm>
#include <string>
#include <utility>

#include "tools/asset_compilers/score_instruments.h"
#include "tools/asset_compilers/score_patterns.h"
#include "tools/asset_compilers/score_text.h"

namespace {

using namespace score;

// Reads the score line by line. An instrument or a pattern is a block of lines, closed (and
// checked whole) when the next block begins or the text ends; the order list is one line.
struct Reader {
    std::vector<Instrument> instruments;
    std::vector<std::uint8_t> patterns;        // hsc_pattern_bytes per finished or open pattern
    // Entries stay as tokens until finish, so the order list may stand before the patterns it
    // names.
    std::vector<std::pair<Token, int>> order;  // each entry with its line
    // 0 means no order list yet, which works because lines count from 1.
    int order_line = 0;
    enum class Block { none, instrument, pattern } block = Block::none;
    int pattern_rows = 0;  // rows read in the open pattern
    int pattern_line = 0;  // its header line
    int last_line = 0;

    // Leaves no block open, so a row that follows an order line is refused instead of joining the
    // pattern before it. A pattern of the wrong length is reported at its header line.
    void close_block() {
        if (block == Block::instrument) {
            check_instrument_complete(instruments.back());
        } else if (block == Block::pattern && pattern_rows != hsc_rows) {
            fail(pattern_line, 1,
                 "pattern " + std::to_string(pattern_count() - 1) + " has " +
                     std::to_string(pattern_rows) + " rows, needs 64");
        }
        block = Block::none;
    }

    int pattern_count() const { return static_cast<int>(patterns.size() / hsc_pattern_bytes); }

    void read_line(std::string_view text, int line) {
        // Set before blank lines are dropped, so that finish can point just past the true end of
        // the text.
        last_line = line;
        const std::vector<Token> tokens = tokenize(text);
        if (tokens.empty()) return;
        const std::string_view word = tokens[0].text;
        // The keywords are tested before the open block gets the line, because a block has no end
        // mark of its own.
        if (word == "instrument") return start_instrument(tokens, line);
        if (word == "pattern") return start_pattern(tokens, line);
        if (word == "order") return read_order(tokens, line);
        if (block == Block::instrument) {
            return read_instrument_line(tokens, line, instruments.back());
        }
        if (block == Block::pattern) return read_row(tokens, line);
        fail(line, tokens[0].column,
             "expected instrument, order or pattern, found " + quoted(word));
    }

    void start_instrument(const std::vector<Token>& tokens, int line) {
        // Closing comes first, so a fault in the block before is reported ahead of one in this
        // line.
        close_block();
        if (tokens.size() != 2) fail(line, tokens[0].column, "expected: instrument NAME");
        if (instrument_index(instruments, tokens[1].text) >= 0) {
            fail(line, tokens[1].column, "instrument " + quoted(tokens[1].text) + " defined twice");
        }
        if (instruments.size() == hsc_channels) {
            fail(line, tokens[0].column,
                 "more than 9 instruments: one per channel, records 9 to 127 stay empty");
        }
        // An instrument's place in this list is also its record number in the module.
        instruments.push_back({std::string(tokens[1].text), line, {}, {}, {}, {}});
        block = Block::instrument;
    }

    void read_order(const std::vector<Token>& tokens, int line) {
        close_block();
        if (order_line) fail(line, tokens[0].column, "a second order list");
        order_line = line;
        // The first token is the word "order" itself, so entry 52, the first one too many, is
        // tokens[52].
        if (tokens.size() - 1 > hsc_order_list_bytes) {
            fail(line, tokens[1 + hsc_order_list_bytes].column,
                 "order list longer than 51 positions");
        }
        for (std::size_t t = 1; t < tokens.size(); ++t) order.push_back({tokens[t], line});
    }

    void start_pattern(const std::vector<Token>& tokens, int line) {
        close_block();
        const auto number = tokens.size() == 2 ? parse_number(tokens[1].text, 10) : std::nullopt;
        if (!number) fail(line, tokens[0].column, "expected: pattern NUMBER");
        // Patterns must come as 0, 1, 2 and so on without gaps, so a pattern's number is also its
        // place in the bytes.
        if (*number != pattern_count()) {
            fail(line, tokens[1].column,
                 "pattern " + std::to_string(*number) + " where pattern " +
                     std::to_string(pattern_count()) + " was due");
        }
        // Pattern 10 would be the eleventh: 1587 + 11 * 1152 = 14259 bytes.
        if (*number >= score_patterns) {
            const std::size_t bytes = hsc_patterns_offset + (*number + 1) * hsc_pattern_bytes;
            fail(line, tokens[0].column,
                 "module size off: " + std::to_string(*number + 1) + " patterns make " +
                     std::to_string(bytes) + " bytes, the module holds 13107 (10 patterns)");
        }
        // Adds 1152 zero bytes for the rows to fill in; pattern_count() includes this pattern from
        // here on.
        patterns.resize(patterns.size() + hsc_pattern_bytes, 0);
        block = Block::pattern;
        pattern_rows = 0;
        pattern_line = line;
    }

    void read_row(const std::vector<Token>& tokens, int line) {
        // The open pattern is the last one, and pattern_rows is the index of the row being read,
        // so it goes up only after the call.
        read_pattern_row(tokens, line, pattern_count() - 1, pattern_rows, instruments, patterns);
        ++pattern_rows;
    }

    // Call it once, after the last line. Faults that concern the whole score are placed on the
    // line after the last.
    std::vector<std::uint8_t> finish() {
        close_block();
        const int end_line = last_line + 1;
        if (instruments.size() != hsc_channels) {
            fail(end_line, 1,
                 "the score has " + std::to_string(instruments.size()) +
                     " instruments, needs 9: one per channel");
        }
        if (pattern_count() != score_patterns) {
            const std::size_t bytes = hsc_patterns_offset + patterns.size();
            fail(end_line, 1,
                 "module size off: " + std::to_string(pattern_count()) + " patterns make " +
                     std::to_string(bytes) + " bytes, the module holds 13107 (10 patterns)");
        }
        // The word "order" with nothing after it sets order_line but adds no entry, hence two
        // separate checks.
        if (!order_line) fail(end_line, 1, "the score has no order list");
        if (order.empty()) fail(order_line, 1, "the order list is empty");

        // Starts as zeros, so the records past the nine instruments stay empty without being
        // written.
        std::vector<std::uint8_t> module(score_module_bytes, 0);
        for (std::size_t i = 0; i < instruments.size(); ++i) {
            const auto record = instrument_record(instruments[i]);
            std::copy(record.begin(), record.end(),
                      module.begin() + i * hsc_instrument_record_bytes);
        }
        // Each position starts as the end mark and the entries then overwrite the front: 20
        // entries leave 31 marks. A full list of 51 leaves none.
        std::fill_n(module.begin() + hsc_order_list_offset, hsc_order_list_bytes, hsc_order_end);
        for (std::size_t p = 0; p < order.size(); ++p) {
            const auto& [token, line] = order[p];
            const auto pattern = parse_number(token.text, 10);
            if (!pattern || *pattern >= pattern_count()) {
                fail(line, token.column,
                     "order position " + std::to_string(p) + " names " + quoted(token.text) +
                         ", not a pattern of the score");
            }
            module[hsc_order_list_offset + p] = static_cast<std::uint8_t>(*pattern);
        }
        // The count was checked above, so the patterns fill the module exactly: 1587 + 10 * 1152 =
        // 13107.
        std::copy(patterns.begin(), patterns.end(), module.begin() + hsc_patterns_offset);
        return module;
    }
};

}  // namespace

CompiledScore compile_score(std::string_view score_text) {
    Reader reader;
    try {
        int line = 0;
        std::size_t start = 0;
        while (start < score_text.size()) {
            std::size_t end = score_text.find('\n', start);
            if (end == std::string_view::npos) end = score_text.size();
            reader.read_line(score_text.substr(start, end - start), ++line);
            start = end + 1;
        }
        return {true, reader.finish(), {}};
    } catch (const Fault& fault) {
        return {false, {}, fault.error};
    }
}
