# The background picture: its generator, which draws assets/background.png, and the compiler
# that turns that PNG into the 64000 palette indices of background_picture.
add_executable(draw_background draw_background.cpp stroke_font.cpp)
target_link_libraries(draw_background PRIVATE tool_png)

add_executable(png_to_frame png_to_frame.cpp)
target_link_libraries(png_to_frame PRIVATE PNG::PNG)

# `cmake --build build --target redraw_background` rewrites the PNG from the generator.
add_custom_target(redraw_background
    COMMAND draw_background ${CMAKE_SOURCE_DIR}/assets/background.png
    DEPENDS draw_background
    COMMENT "Redrawing assets/background.png"
    VERBATIM)
