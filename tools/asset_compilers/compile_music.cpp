// compile_music SCORE OUTPUT: the written score into the HSC-Tracker module the program
// carries.
#include <iterator>
#include <string>

#include "tools/asset_compilers/music_score.h"
#include "tools/asset_compilers/run_asset_compiler.h"

namespace {

CompiledAsset compile_music_source(std::istream& source) {
    const std::string text((std::istreambuf_iterator<char>(source)), {});
    CompiledScore compiled = compile_score(text);
    if (!compiled.ok) {
        return {{}, SourceFault{compiled.error.line, compiled.error.reason, compiled.error.column}};
    }
    return {std::move(compiled.module), std::nullopt};
}

}  // namespace

int main(int argc, char** argv) {
    return run_asset_compiler(argc, argv, "compile_music", compile_music_source);
}
