#include "tools/asset_compilers/music_score.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>

namespace {

struct Token {
    std::string_view text;
    int column;  // 1-based
};

// A fault found while reading; carried up to compile_score, which reports the first one.
struct Fault {
    ScoreError error;
};

[[noreturn]] void fail(int line, int column, std::string reason) {
    throw Fault{ScoreError{line, column, std::move(reason)}};
}

// Splits a line into whitespace-separated tokens; ';' starts a comment.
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
        while (i < line.size() && line[i] != ';' &&
               !std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        tokens.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
    }
    return tokens;
}

std::optional<int> parse_number(std::string_view text, int base) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
    return value;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// ---- instruments -------------------------------------------------------------------------

// One operator's five registers, as written to the chip.
struct OperatorRegisters {
    std::array<int, 5> value{};  // 20, 40, 60, 80, E0
};
constexpr std::array<std::string_view, 5> operator_register_names = {"20", "40", "60", "80", "E0"};

struct Instrument {
    std::string name;
    int line = 0;
    std::optional<OperatorRegisters> modulator;
    std::optional<OperatorRegisters> carrier;
    std::optional<int> feedback_connection;  // register C0
    std::optional<int> fine;                 // added to every F-number, 0..15
};

// "KEY=VALUE" with VALUE in the given base.
struct Assignment {
    std::string_view key;
    int value;
};
Assignment parse_assignment(const Token& token, int line, int base) {
    const std::size_t equals = token.text.find('=');
    if (equals == std::string_view::npos) {
        fail(line, token.column, "expected REGISTER=VALUE, found " + quoted(token.text));
    }
    const std::string_view value_text = token.text.substr(equals + 1);
    const auto value = parse_number(value_text, base);
    const bool fits = value && (base == 16 ? value_text.size() == 2 : true);
    if (!fits) {
        fail(line, token.column + static_cast<int>(equals) + 1,
             "bad value " + quoted(value_text) +
                 (base == 16 ? ": registers take two hex digits" : ": expected a number"));
    }
    return {token.text.substr(0, equals), *value};
}

OperatorRegisters parse_operator(const std::vector<Token>& tokens, int line) {
    OperatorRegisters registers;
    std::array<bool, 5> seen{};
    for (std::size_t t = 1; t < tokens.size(); ++t) {
        const Assignment a = parse_assignment(tokens[t], line, 16);
        std::size_t r = 0;
        while (r < operator_register_names.size() && operator_register_names[r] != a.key) ++r;
        if (r == operator_register_names.size()) {
            fail(line, tokens[t].column,
                 "unknown operator register " + quoted(a.key) + ": use 20, 40, 60, 80, E0");
        }
        if (seen[r]) fail(line, tokens[t].column, "register " + quoted(a.key) + " given twice");
        if (a.key == "E0" && a.value > 3) {
            fail(line, tokens[t].column,
                 "waveform " + std::to_string(a.value) +
                     " needs an OPL3: the OPL2 has waveforms 0 to 3");
        }
        seen[r] = true;
        registers.value[r] = a.value;
    }
    for (std::size_t r = 0; r < seen.size(); ++r) {
        if (!seen[r]) {
            fail(line, tokens[0].column,
                 "operator lacks register " + std::string(operator_register_names[r]));
        }
    }
    return registers;
}

void parse_channel_settings(const std::vector<Token>& tokens, int line, Instrument& instrument) {
    for (std::size_t t = 1; t < tokens.size(); ++t) {
        const bool is_fine = tokens[t].text.starts_with("fine=");
        const Assignment a = parse_assignment(tokens[t], line, is_fine ? 10 : 16);
        if (a.key == "C0") {
            if (a.value > 0x0F) {
                fail(line, tokens[t].column, "C0 holds feedback and connection only: 00 to 0F");
            }
            instrument.feedback_connection = a.value;
        } else if (a.key == "fine") {
            if (a.value > 15) fail(line, tokens[t].column, "fine tune runs from 0 to 15");
            instrument.fine = a.value;
        } else {
            fail(line, tokens[t].column,
                 "unknown channel setting " + quoted(a.key) + ": use C0=.. and fine=..");
        }
    }
}

// The chip inverts the stored KSL bit 7 whenever bit 6 is set; store what gives the register.
int stored_level(int register_value) {
    return (register_value & 0x40) ? register_value ^ 0x80 : register_value;
}

std::array<std::uint8_t, hsc_instrument_record_bytes> instrument_record(const Instrument& i) {
    const auto& car = i.carrier->value;
    const auto& mod = i.modulator->value;
    auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    return {byte(car[0]),
            byte(mod[0]),
            byte(stored_level(car[1])),
            byte(stored_level(mod[1])),
            byte(car[2]),
            byte(mod[2]),
            byte(car[3]),
            byte(mod[3]),
            byte(*i.feedback_connection),
            byte(car[4]),
            byte(mod[4]),
            byte(*i.fine << 4)};
}

// ---- notes and cells ---------------------------------------------------------------------

struct Cell {
    std::uint8_t note = 0;
    std::uint8_t effect = 0;
};

}  // namespace

int note_byte_from_name(std::string_view name) {
    static constexpr std::array<std::string_view, 12> names = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                               "F#", "G-", "G#", "A-", "A#", "B-"};
    if (name.size() != 3 || !std::isdigit(static_cast<unsigned char>(name[2]))) return -1;
    for (int semitone = 0; semitone < 12; ++semitone) {
        if (name.substr(0, 2) == names[semitone]) return 12 * (name[2] - '0') + semitone;
    }
    return -1;
}

namespace {

struct Reader {
    std::vector<Instrument> instruments;
    std::vector<std::uint8_t> patterns;        // hsc_pattern_bytes per finished or open pattern
    std::vector<std::pair<Token, int>> order;  // each entry with its line
    int order_line = 0;
    enum class Block { none, instrument, pattern } block = Block::none;
    int pattern_rows = 0;  // rows read in the open pattern
    int pattern_line = 0;  // its header line
    int last_line = 0;

    int instrument_index(std::string_view name) const {
        for (std::size_t i = 0; i < instruments.size(); ++i) {
            if (instruments[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }

    void close_block() {
        if (block == Block::instrument) {
            const Instrument& i = instruments.back();
            if (!i.modulator)
                fail(i.line, 1, "instrument " + quoted(i.name) + " has no modulator line");
            if (!i.carrier)
                fail(i.line, 1, "instrument " + quoted(i.name) + " has no carrier line");
            if (!i.feedback_connection || !i.fine) {
                fail(i.line, 1,
                     "instrument " + quoted(i.name) + " needs a channel line with C0= and fine=");
            }
        } else if (block == Block::pattern && pattern_rows != hsc_rows) {
            fail(pattern_line, 1,
                 "pattern " + std::to_string(pattern_count() - 1) + " has " +
                     std::to_string(pattern_rows) + " rows, needs 64");
        }
        block = Block::none;
    }

    int pattern_count() const { return static_cast<int>(patterns.size() / hsc_pattern_bytes); }

    void read_line(std::string_view text, int line) {
        last_line = line;
        const std::vector<Token> tokens = tokenize(text);
        if (tokens.empty()) return;
        const std::string_view word = tokens[0].text;
        if (word == "instrument") return start_instrument(tokens, line);
        if (word == "pattern") return start_pattern(tokens, line);
        if (word == "order") return read_order(tokens, line);
        if (block == Block::instrument) return read_instrument_line(tokens, line);
        if (block == Block::pattern) return read_row(tokens, line);
        fail(line, tokens[0].column,
             "expected instrument, order or pattern, found " + quoted(word));
    }

    void start_instrument(const std::vector<Token>& tokens, int line) {
        close_block();
        if (tokens.size() != 2) fail(line, tokens[0].column, "expected: instrument NAME");
        if (instrument_index(tokens[1].text) >= 0) {
            fail(line, tokens[1].column, "instrument " + quoted(tokens[1].text) + " defined twice");
        }
        if (instruments.size() == hsc_channels) {
            fail(line, tokens[0].column,
                 "more than 9 instruments: one per channel, records 9 to 127 stay empty");
        }
        instruments.push_back({std::string(tokens[1].text), line, {}, {}, {}, {}});
        block = Block::instrument;
    }

    void read_instrument_line(const std::vector<Token>& tokens, int line) {
        Instrument& instrument = instruments.back();
        const std::string_view word = tokens[0].text;
        if (word == "modulator" || word == "carrier") {
            auto& slot = word == "modulator" ? instrument.modulator : instrument.carrier;
            if (slot) fail(line, tokens[0].column, std::string(word) + " given twice");
            slot = parse_operator(tokens, line);
        } else if (word == "channel") {
            parse_channel_settings(tokens, line, instrument);
        } else {
            fail(line, tokens[0].column,
                 "expected modulator, carrier or channel in an instrument, found " + quoted(word));
        }
    }

    void read_order(const std::vector<Token>& tokens, int line) {
        close_block();
        if (order_line) fail(line, tokens[0].column, "a second order list");
        order_line = line;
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
        if (*number != pattern_count()) {
            fail(line, tokens[1].column,
                 "pattern " + std::to_string(*number) + " where pattern " +
                     std::to_string(pattern_count()) + " was due");
        }
        if (*number >= score_patterns) {
            const std::size_t bytes = hsc_patterns_offset + (*number + 1) * hsc_pattern_bytes;
            fail(line, tokens[0].column,
                 "module size off: " + std::to_string(*number + 1) + " patterns make " +
                     std::to_string(bytes) + " bytes, the module holds 13107 (10 patterns)");
        }
        patterns.resize(patterns.size() + hsc_pattern_bytes, 0);
        block = Block::pattern;
        pattern_rows = 0;
        pattern_line = line;
    }

    Cell read_cell(const Token& note, const Token& effect, int line) const {
        Cell cell;
        if (note.text.starts_with('@')) {
            const int index = instrument_index(note.text.substr(1));
            if (index < 0) {
                fail(line, note.column, "unknown instrument " + quoted(note.text.substr(1)));
            }
            if (effect.text != "..") {
                fail(line, effect.column,
                     "an instrument change takes the whole cell: effect must be ..");
            }
            return {0x80, static_cast<std::uint8_t>(index)};
        }
        if (note.text == "===") {
            cell.note = hsc_key_off;
        } else if (note.text != "...") {
            const int value = note_byte_from_name(note.text);
            if (value < 0) {
                fail(line, note.column,
                     "bad note " + quoted(note.text) + ": expected C-4, C#4 ... B-4, === or ...");
            }
            if (value < hsc_lowest_note || value > hsc_highest_note) {
                fail(line, note.column,
                     "note " + std::string(note.text) +
                         " out of range: the player plays C#0 to C-8");
            }
            cell.note = static_cast<std::uint8_t>(value);
        }
        if (effect.text != "..") {
            const auto value =
                effect.text.size() == 2 ? parse_number(effect.text, 16) : std::nullopt;
            if (!value) {
                fail(line, effect.column,
                     "bad effect " + quoted(effect.text) + ": expected two hex digits or ..");
            }
            cell.effect = static_cast<std::uint8_t>(*value);
        }
        return cell;
    }

    void read_row(const std::vector<Token>& tokens, int line) {
        const auto number = parse_number(tokens[0].text, 10);
        if (!number)
            fail(line, tokens[0].column, "expected a row number, found " + quoted(tokens[0].text));
        if (pattern_rows == hsc_rows) fail(line, tokens[0].column, "pattern longer than 64 rows");
        if (*number != pattern_rows) {
            fail(line, tokens[0].column,
                 "row " + std::to_string(*number) + " where row " + std::to_string(pattern_rows) +
                     " was due");
        }
        const std::size_t cell_tokens = tokens.size() - 1;
        if (cell_tokens > 2 * hsc_channels) {
            fail(line, tokens[1 + 2 * hsc_channels].column, "more than 9 channels");
        }
        if (cell_tokens % 2 != 0) {
            fail(line, tokens.back().column,
                 "each cell is a note and an effect; this one lacks the effect");
        }
        if (cell_tokens < 2 * hsc_channels) {
            fail(line, tokens.back().column,
                 "row has " + std::to_string(cell_tokens / 2) + " channels, needs 9");
        }
        const int pattern = pattern_count() - 1;
        for (int channel = 0; channel < hsc_channels; ++channel) {
            const Cell cell = read_cell(tokens[1 + 2 * channel], tokens[2 + 2 * channel], line);
            const std::size_t at =
                hsc_cell_offset(pattern, pattern_rows, channel) - hsc_patterns_offset;
            patterns[at] = cell.note;
            patterns[at + 1] = cell.effect;
        }
        ++pattern_rows;
    }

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
        if (!order_line) fail(end_line, 1, "the score has no order list");
        if (order.empty()) fail(order_line, 1, "the order list is empty");

        std::vector<std::uint8_t> module(score_module_bytes, 0);
        for (std::size_t i = 0; i < instruments.size(); ++i) {
            const auto record = instrument_record(instruments[i]);
            std::copy(record.begin(), record.end(),
                      module.begin() + i * hsc_instrument_record_bytes);
        }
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
