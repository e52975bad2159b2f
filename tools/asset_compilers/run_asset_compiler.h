// What every asset compiler tool shares: a compiled source's bytes or its first fault, and the
// tool's main around the compiling function.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

struct SourceFault {
    int line;  // 1-based line of the source
    std::string reason;
    int column = 0;  // 1-based, of the offending text; 0 when the line is all that is known
};

struct CompiledAsset {
    std::vector<std::uint8_t> bytes;  // complete when fault is empty
    std::optional<SourceFault> fault;
};

// The main of the compiler tools: SOURCE OUTPUT on the command line. The output appears under
// its name only when complete, and a stale one is removed when the source is broken; a fault is
// reported as "SOURCE:LINE: reason" (or "SOURCE:LINE:COLUMN: reason") and exits 1.
int run_asset_compiler(int argc, char** argv, const char* tool,
                       CompiledAsset (*compile)(std::istream&));
