// compile_font SOURCE OUTPUT: the font's text art into the 40000 bytes the program carries.
#include "tools/asset_compilers/scroller_sources.h"

int main(int argc, char** argv) {
    return run_asset_compiler(argc, argv, "compile_font", compile_font_source);
}
