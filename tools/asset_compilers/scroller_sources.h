// The compilers of the scroller's two sources: the font's text art and the scroll text.
//
// Both read the whole source, check its format and give either the exact bytes the program
// carries or the first fault, with its line. The build runs them through compile_font and
// compile_scroll_text; tests call them directly.
#pragma once

#include <istream>

#include "tools/asset_compilers/run_asset_compiler.h"

// Font text art: for each code 32..131 in order, a line "glyph CODE [label]" and then 20 rows
// of 20 characters, '#' for ink and '.' for none. Blank lines and lines starting with ';' may
// stand between glyphs. Gives 100 glyphs of 400 bytes, column by column, ink as 1.
CompiledAsset compile_font_source(std::istream& source);

// Scroll text: four chunk lines "|...|" holding the 256 shown characters of each chunk between
// the bars (codes 32..122); blank lines and ';' comments may stand between them. Gives the four
// chunks of 276 bytes, each closed by 20 spaces.
CompiledAsset compile_scroll_text_source(std::istream& source);
