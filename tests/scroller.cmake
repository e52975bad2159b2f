# The scroller's asset compilers: their parsers are tested inside intro_tests, and each tool
# is run once on a broken source to see that it fails and leaves no output behind.
target_link_libraries(intro_tests PRIVATE scroller_sources)

foreach(tool compile_font compile_scroll_text)
    add_test(NAME ${tool}_rejects_a_broken_source
             COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${tool}>
                     -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/${tool}_broken
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/asset_compiler_rejects.cmake)
endforeach()
