/*
 * Turns the tokens of an instrument's lines into register values and packs them into the module's
 * record. read_instrument_line is called once per line and fills the Instrument piece by piece,
 * its optionals showing what has been given so far. check_instrument_complete must pass before
 * instrument_record, which reads those optionals without testing them. Errors leave through fail,
 * which throws, so no function here returns a half-checked result.
 */
#include "tools/asset_compilers/score_instruments.h"

#include <string_view>

namespace score {

namespace {

constexpr std::array<std::string_view, 5> operator_register_names = {"20", "40", "60", "80", "E0"};

OperatorRegisters parse_operator(const std::vector<Token>& tokens, int line) {
    OperatorRegisters registers;
    // Registers start at 0, which is also a legal value, so a separate flag is needed to tell a
    // missing register from one set to 0.
    std::array<bool, 5> seen{};
    for (std::size_t t = 1; t < tokens.size(); ++t) {
        const Assignment a = parse_assignment(tokens[t], line, 16);
        // The index found here is also the register's place in `value`, so the order of
        // operator_register_names fixes what instrument_record reads. The match is exact: "e0" is
        // unknown.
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
        // The base must be known before the value is parsed, hence the look at the prefix.
        // "fine=10" is ten, while "C0=10" is sixteen and is refused as above 0F.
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
    // 0x40 becomes 0xC0 and 0xC0 becomes 0x40, while 0x3F and 0x80 stay as they are. Bit 6 itself
    // is never changed, so the chip's own inversion brings back the register value.
    return (register_value & 0x40) ? register_value ^ 0x80 : register_value;
}

}  // namespace

void read_instrument_line(const std::vector<Token>& tokens, int line, Instrument& instrument) {
    const std::string_view word = tokens[0].text;
    if (word == "modulator" || word == "carrier") {
        // A reference into the instrument, so the assignment below fills the right operator; if
        // parse_operator throws, the slot stays empty.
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

void check_instrument_complete(const Instrument& i) {
    if (!i.modulator) fail(i.line, 1, "instrument " + quoted(i.name) + " has no modulator line");
    if (!i.carrier) fail(i.line, 1, "instrument " + quoted(i.name) + " has no carrier line");
    // A channel line may give just one of its two settings, so both are tested.
    if (!i.feedback_connection || !i.fine) {
        fail(i.line, 1,
             "instrument " + quoted(i.name) + " needs a channel line with C0= and fine=");
    }
}

std::array<std::uint8_t, hsc_instrument_record_bytes> instrument_record(const Instrument& i) {
    const auto& car = i.carrier->value;
    const auto& mod = i.modulator->value;
    auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    // Carrier comes before modulator in each pair, and the C0 byte stands between the 80 and E0
    // registers. Fine tune goes into the high four bits: 3 is stored as 0x30, and the limit of 15
    // gives 0xF0, which still fits the byte.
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

}  // namespace score
