# The scroller's asset compilers, and the tool that draws its pictures for the README.
add_library(scroller_sources STATIC
    ${CMAKE_CURRENT_LIST_DIR}/font_source.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scroll_text_source.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_asset_compiler.cpp)
target_include_directories(scroller_sources PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(compile_font ${CMAKE_CURRENT_LIST_DIR}/compile_font.cpp)
target_link_libraries(compile_font PRIVATE scroller_sources)
add_executable(compile_scroll_text ${CMAKE_CURRENT_LIST_DIR}/compile_scroll_text.cpp)
target_link_libraries(compile_scroll_text PRIVATE scroller_sources)

# Not part of the default build: `cmake --build build --target scroller_pictures` redraws the
# pictures under docs/images/ from the compiled-in font and the show itself.
add_executable(draw_scroller_pictures EXCLUDE_FROM_ALL
    ${CMAKE_CURRENT_LIST_DIR}/draw_scroller_pictures.cpp)
target_link_libraries(draw_scroller_pictures PRIVATE intro_show platform_headless tool_png)
add_custom_target(scroller_pictures
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_SOURCE_DIR}/docs/images
    COMMAND draw_scroller_pictures ${CMAKE_SOURCE_DIR}/docs/images
    DEPENDS draw_scroller_pictures
    COMMENT "Drawing docs/images/font-sheet.png and scroller-frame.png")
