/*
 * Turns one tokenized row line into two bytes for each of its nine channels. read_pattern_row
 * checks the row number and the token count first, then has read_cell translate each pair of
 * tokens and stores the result at the cell's place in `patterns`. Instruments are looked up by
 * name among those passed in, so one must be defined before a row can use it. Errors leave through
 * fail, which throws; cells of the same row stored before that stay written.
 */
#include "tools/asset_compilers/score_patterns.h"

#include <array>
#include <cctype>
#include <string>

namespace score {

namespace {

// Both bytes 0 is the empty cell, written "... ..".
struct Cell {
    std::uint8_t note = 0;
    std::uint8_t effect = 0;
};

Cell read_cell(const Token& note, const Token& effect, int line,
               const std::vector<Instrument>& instruments) {
    Cell cell;
    if (note.text.starts_with('@')) {
        const int index = instrument_index(instruments, note.text.substr(1));
        if (index < 0) {
            fail(line, note.column, "unknown instrument " + quoted(note.text.substr(1)));
        }
        if (effect.text != "..") {
            fail(line, effect.column,
                 "an instrument change takes the whole cell: effect must be ..");
        }
        // The note byte 0x80 marks an instrument change and the effect byte carries the index, so
        // there is no room for an effect. "@lead" as the third instrument gives 0x80 0x02.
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
        // A well-formed name can still be unplayable: C-0 would give 0, the same byte as an empty
        // note.
        if (value < hsc_lowest_note || value > hsc_highest_note) {
            fail(line, note.column,
                 "note " + std::string(note.text) + " out of range: the player plays C#0 to C-8");
        }
        cell.note = static_cast<std::uint8_t>(value);
    }
    if (effect.text != "..") {
        // parse_number takes any length, so the size is tested here; two hex digits reach at most
        // 255 and fit the byte.
        const auto value = effect.text.size() == 2 ? parse_number(effect.text, 16) : std::nullopt;
        if (!value) {
            fail(line, effect.column,
                 "bad effect " + quoted(effect.text) + ": expected two hex digits or ..");
        }
        cell.effect = static_cast<std::uint8_t>(*value);
    }
    return cell;
}

}  // namespace

int instrument_index(const std::vector<Instrument>& instruments, std::string_view name) {
    for (std::size_t i = 0; i < instruments.size(); ++i) {
        if (instruments[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void read_pattern_row(const std::vector<Token>& tokens, int line, int pattern, int row,
                      const std::vector<Instrument>& instruments,
                      std::vector<std::uint8_t>& patterns) {
    const auto number = parse_number(tokens[0].text, 10);
    if (!number)
        fail(line, tokens[0].column, "expected a row number, found " + quoted(tokens[0].text));
    // Tested before the number is compared, so that a 65th row is reported as too many rows
    // whatever number it carries.
    if (row == hsc_rows) fail(line, tokens[0].column, "pattern longer than 64 rows");
    if (*number != row) {
        fail(line, tokens[0].column,
             "row " + std::to_string(*number) + " where row " + std::to_string(row) + " was due");
    }
    // The row number is token 0, so a full row has 1 + 2 * 9 = 19 tokens. The surplus is tested
    // first, then the odd count, so the division by 2 in the last message is exact.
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
    for (int channel = 0; channel < hsc_channels; ++channel) {
        const Cell cell =
            read_cell(tokens[1 + 2 * channel], tokens[2 + 2 * channel], line, instruments);
        // The cell offset counts from the start of the module, but `patterns` begins at the first
        // pattern, hence the subtraction. The vector must already be large enough, as nothing is
        // appended here.
        const std::size_t at = hsc_cell_offset(pattern, row, channel) - hsc_patterns_offset;
        patterns[at] = cell.note;
        patterns[at + 1] = cell.effect;
    }
}

}  // namespace score

int note_byte_from_name(std::string_view name) {
    static constexpr std::array<std::string_view, 12> names = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                               "F#", "G-", "G#", "A-", "A#", "B-"};
    if (name.size() != 3 || !std::isdigit(static_cast<unsigned char>(name[2]))) return -1;
    for (int semitone = 0; semitone < 12; ++semitone) {
        // C-4 gives 12 * 4 + 0 = 48 and C#4 gives 49.
        if (name.substr(0, 2) == names[semitone]) return 12 * (name[2] - '0') + semitone;
    }
    return -1;
}
