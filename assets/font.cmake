# The font's text art -> 100 glyphs of 20 x 20, column by column.
set(font_source ${CMAKE_CURRENT_SOURCE_DIR}/font.txt)
add_custom_command(
    OUTPUT ${asset_dir}/font.bin
    COMMAND compile_font ${font_source} ${asset_dir}/font.bin
    DEPENDS compile_font ${font_source}
    COMMENT "Compiling the font")
embed_asset(font 40000 ${asset_dir}/font.bin)
