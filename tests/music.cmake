# The music suite reads the score compiler as a library and runs the compiler tool itself.
target_link_libraries(intro_tests PRIVATE music_score)
target_compile_definitions(intro_tests PRIVATE COMPILE_MUSIC_PATH="$<TARGET_FILE:compile_music>")
add_dependencies(intro_tests compile_music)
