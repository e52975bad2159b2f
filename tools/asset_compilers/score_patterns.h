// The score's patterns: one row line at a time, each of its nine cells a note (or an
// instrument change) and an effect, into the module's pattern bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/asset_compilers/score_instruments.h"
#include "tools/asset_compilers/score_text.h"

namespace score {

// The index of the instrument of that name, -1 when the score defines none.
int instrument_index(const std::vector<Instrument>& instruments, std::string_view name);

// Reads the line of row `row` (due next) of pattern `pattern` into `patterns`, the module's
// pattern bytes from the first pattern on.
void read_pattern_row(const std::vector<Token>& tokens, int line, int pattern, int row,
                      const std::vector<Instrument>& instruments,
                      std::vector<std::uint8_t>& patterns);

}  // namespace score
