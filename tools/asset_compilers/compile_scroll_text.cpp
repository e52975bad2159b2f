// compile_scroll_text SOURCE OUTPUT: the scroll text into the 1104 bytes the program carries.
#include "tools/asset_compilers/scroller_sources.h"

int main(int argc, char** argv) {
    return run_asset_compiler(argc, argv, "compile_scroll_text", compile_scroll_text_source);
}
