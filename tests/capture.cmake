# The capture tool: its pieces in-process, and the installed binary run end to end.
target_link_libraries(intro_tests PRIVATE intro_capture_core)
add_dependencies(intro_tests intro-capture)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/capture_test.cpp PROPERTIES
    COMPILE_DEFINITIONS "INTRO_CAPTURE_PATH=\"$<TARGET_FILE:intro-capture>\"")
