/*
 * Wraps one compiling function as a command-line tool: it opens the source, hands the stream to
 * `compile`, then writes the bytes or reports the fault. The exit code is 2 for wrong arguments, 1
 * for a failure and 0 once the output is written.
 */
#include "tools/asset_compilers/run_asset_compiler.h"

#include <cstdio>
#include <fstream>

#include "base/output_file.h"

int run_asset_compiler(int argc, char** argv, const char* tool,
                       CompiledAsset (*compile)(std::istream&)) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE OUTPUT\n", tool);
        return 2;
    }
    const char* source_path = argv[1];
    const std::string output_path = argv[2];
    std::ifstream source(source_path);
    if (!source) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, source_path);
        return 1;
    }
    const CompiledAsset asset = compile(source);
    if (asset.fault) {
        const std::string column =
            asset.fault->column > 0 ? std::to_string(asset.fault->column) + ":" : "";
        std::fprintf(stderr, "%s:%d:%s %s\n", source_path, asset.fault->line, column.c_str(),
                     asset.fault->reason.c_str());
        std::remove(output_path.c_str());  // a stale output must not outlive a broken source
        return 1;
    }
    std::string error;
    if (!write_output_file(output_path, asset.bytes.data(), asset.bytes.size(), error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        return 1;
    }
    return 0;
}
