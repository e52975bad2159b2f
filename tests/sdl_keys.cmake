# The desktop backend's key translation, tested on its own: it needs SDL's key codes but no
# display, and it cannot share the headless suite's binary, which has the other backend.
if(TARGET platform_sdl)
    add_executable(sdl_key_tests ${CMAKE_CURRENT_SOURCE_DIR}/sdl/key_strokes_test.cpp
                                 ${CMAKE_SOURCE_DIR}/platform/sdl/key_strokes.cpp)
    target_link_libraries(sdl_key_tests PRIVATE platform_common SDL2::SDL2 GTest::gtest
                          GTest::gtest_main)
    gtest_discover_tests(sdl_key_tests DISCOVERY_TIMEOUT 60)
endif()
