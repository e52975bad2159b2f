#include <cstdio>
#include <fstream>

#include "tools/asset_compilers/scroller_sources.h"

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
        std::fprintf(stderr, "%s:%d: %s\n", source_path, asset.fault->line,
                     asset.fault->reason.c_str());
        std::remove(output_path.c_str());  // a stale output must not outlive a broken source
        return 1;
    }
    const std::string tmp_path = output_path + ".tmp";
    {
        std::ofstream out(tmp_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(asset.bytes.data()),
                  static_cast<std::streamsize>(asset.bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", tool, tmp_path.c_str());
            out.close();
            std::remove(tmp_path.c_str());
            return 1;
        }
    }
    if (std::rename(tmp_path.c_str(), output_path.c_str()) != 0) {
        std::perror(tool);
        std::remove(tmp_path.c_str());
        return 1;
    }
    return 0;
}
