// The score's instruments: their modulator, carrier and channel lines, and the 12-byte record
// each becomes in the module.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/asset_compilers/music_score.h"
#include "tools/asset_compilers/score_text.h"

namespace score {

// One operator's five registers, as written to the chip.
struct OperatorRegisters {
    std::array<int, 5> value{};  // 20, 40, 60, 80, E0
};

struct Instrument {
    std::string name;
    int line = 0;
    std::optional<OperatorRegisters> modulator;
    std::optional<OperatorRegisters> carrier;
    std::optional<int> feedback_connection;  // register C0
    std::optional<int> fine;                 // added to every F-number, 0..15
};

// A modulator, carrier or channel line of the instrument being defined.
void read_instrument_line(const std::vector<Token>& tokens, int line, Instrument& instrument);
// Fails unless the instrument has had all three lines.
void check_instrument_complete(const Instrument& instrument);

std::array<std::uint8_t, hsc_instrument_record_bytes> instrument_record(const Instrument& i);

}  // namespace score
