# The background tests run the real generator and PNG compiler on files they write themselves.
target_link_libraries(intro_tests PRIVATE PNG::PNG)
target_compile_definitions(intro_tests PRIVATE
    DRAW_BACKGROUND_PATH="$<TARGET_FILE:draw_background>"
    PNG_TO_FRAME_PATH="$<TARGET_FILE:png_to_frame>")
add_dependencies(intro_tests draw_background png_to_frame)
