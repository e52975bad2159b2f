# The desktop backend's key translation and its launcher's options and files, tested on their
# own: they need SDL's key codes but no display, and they cannot share the headless suite's
# binary, which has the other backend.
if(TARGET platform_sdl)
    add_executable(desktop_unit_tests ${CMAKE_CURRENT_SOURCE_DIR}/sdl/key_strokes_test.cpp
                                 ${CMAKE_SOURCE_DIR}/platform/sdl/key_strokes.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/sdl/launch_options_test.cpp
                                 ${CMAKE_SOURCE_DIR}/platform/sdl/launch_options.cpp
                                 ${CMAKE_SOURCE_DIR}/platform/sdl/window_memory.cpp
                                 ${CMAKE_SOURCE_DIR}/platform/sdl/screenshot_file.cpp
                                 ${CMAKE_SOURCE_DIR}/tools/capture/png_frame.cpp)
    target_link_libraries(desktop_unit_tests PRIVATE platform_common SDL2::SDL2 PNG::PNG GTest::gtest
                          GTest::gtest_main)
    gtest_discover_tests(desktop_unit_tests DISCOVERY_TIMEOUT 60)
endif()
