# The scroll text, one chunk per line -> 4 chunks of 276 bytes.
set(scroll_text_source ${CMAKE_CURRENT_SOURCE_DIR}/scroll_text.txt)
add_custom_command(
    OUTPUT ${asset_dir}/scroll_text.bin
    COMMAND compile_scroll_text ${scroll_text_source} ${asset_dir}/scroll_text.bin
    DEPENDS compile_scroll_text ${scroll_text_source}
    COMMENT "Compiling the scroll text")
embed_asset(scroll_text 1104 ${asset_dir}/scroll_text.bin)
