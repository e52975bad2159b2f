# assets/background.png (drawn by tools/draw_background) -> png_to_frame -> 64000 indices.
add_custom_command(
    OUTPUT ${asset_dir}/background_picture.bin
    COMMAND png_to_frame ${CMAKE_CURRENT_SOURCE_DIR}/background.png
            ${asset_dir}/background_picture.bin
    DEPENDS png_to_frame ${CMAKE_CURRENT_SOURCE_DIR}/background.png
    COMMENT "Converting background.png"
    VERBATIM)
embed_asset(background_picture 64000 ${asset_dir}/background_picture.bin)
