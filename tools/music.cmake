# The music: the score compiler the build runs, and the renderer that plays the compiled module
# through the intro's own player to a WAV file.
add_library(music_score STATIC ${CMAKE_CURRENT_LIST_DIR}/music_score.cpp)
target_include_directories(music_score PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(compile_music ${CMAKE_CURRENT_LIST_DIR}/compile_music.cpp)
target_link_libraries(compile_music PRIVATE music_score)

add_executable(render_music ${CMAKE_CURRENT_LIST_DIR}/render_music.cpp)
target_link_libraries(render_music PRIVATE platform_common intro_assets)

# The spectrogram of one whole pass in the README. Run by hand after changing the song:
#   cmake --build build --target music_spectrogram
set(music_pass_wav ${CMAKE_BINARY_DIR}/music_pass.wav)
add_custom_target(music_spectrogram
    COMMAND render_music ${music_pass_wav}
    COMMAND sox ${music_pass_wav} -n remix 1 rate 16k spectrogram -x 1200 -y 257 -z 90
            -t "Paper Lanterns, one pass" -o ${CMAKE_SOURCE_DIR}/docs/images/music-sonogram.png
    DEPENDS render_music
    COMMENT "Rendering one pass of the song and its spectrogram"
    VERBATIM)
