// compile_music SCORE OUTPUT
//
// Translates the written score into the 13107-byte HSC-Tracker module. A broken score is
// reported as SCORE:LINE:COLUMN: reason, and nothing is written: the module appears under its
// final name only when it is complete.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "base/output_file.h"
#include "tools/asset_compilers/music_score.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: compile_music SCORE OUTPUT\n");
        return 2;
    }
    const std::string score_path = argv[1];
    const std::string out_path = argv[2];
    std::ifstream in(score_path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "compile_music: cannot read %s\n", score_path.c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const CompiledScore compiled = compile_score(text);
    if (!compiled.ok) {
        std::fprintf(stderr, "%s:%d:%d: error: %s\n", score_path.c_str(), compiled.error.line,
                     compiled.error.column, compiled.error.reason.c_str());
        return 1;
    }
    std::string error;
    if (!write_output_file(out_path, compiled.module.data(), compiled.module.size(), error)) {
        std::fprintf(stderr, "compile_music: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
