# The desktop backend's key translation, tested on its own: it needs SDL's key codes but no
# display, and it cannot share the headless suite's binary, which has the other backend.
if(TARGET platform_sdl)
    add_executable(sdl_key_tests ${CMAKE_CURRENT_SOURCE_DIR}/sdl/key_strokes_test.cpp
                                 ${CMAKE_SOURCE_DIR}/platform/sdl/key_strokes.cpp)
    target_link_libraries(sdl_key_tests PRIVATE platform_common SDL2::SDL2 GTest::gtest
                          GTest::gtest_main)
    gtest_discover_tests(sdl_key_tests DISCOVERY_TIMEOUT 60)

    # The hand-over of frames between the show's thread and the presenting one; `ctest -L
    # threads` runs the tests that involve the desktop's threads.
    find_package(Threads REQUIRED)
    add_executable(frame_mailbox_tests ${CMAKE_CURRENT_SOURCE_DIR}/sdl/frame_mailbox_test.cpp
                                       ${CMAKE_SOURCE_DIR}/platform/sdl/frame_mailbox.cpp)
    target_link_libraries(frame_mailbox_tests PRIVATE platform_common Threads::Threads
                          GTest::gtest GTest::gtest_main)
    gtest_discover_tests(frame_mailbox_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS threads)
endif()
