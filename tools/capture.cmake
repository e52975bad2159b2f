# intro-capture: the show recorded on the headless backend. The recording code is a library of
# its own so that the tests and the benchmarks measure the same code the tool runs.
file(GLOB capture_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/capture/*.cpp)
list(FILTER capture_sources EXCLUDE REGEX ".*/capture/main\\.cpp$")
add_library(intro_capture_core STATIC ${capture_sources})
target_link_libraries(intro_capture_core PUBLIC intro_show platform_headless PNG::PNG)

add_executable(intro-capture ${CMAKE_CURRENT_SOURCE_DIR}/capture/main.cpp)
target_link_libraries(intro-capture PRIVATE intro_capture_core)
install(TARGETS intro-capture RUNTIME DESTINATION bin)
