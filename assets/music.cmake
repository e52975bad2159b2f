# The song: assets/music.score, compiled into the 13107-byte HSC-Tracker module.
set(music_score_source ${CMAKE_CURRENT_SOURCE_DIR}/music.score)
add_custom_command(
    OUTPUT ${asset_dir}/compiled_music_module.bin
    COMMAND compile_music ${music_score_source} ${asset_dir}/compiled_music_module.bin
    DEPENDS compile_music ${music_score_source}
    COMMENT "Compiling the music score")
embed_asset(compiled_music_module 13107 ${asset_dir}/compiled_music_module.bin)
