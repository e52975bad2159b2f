# The desktop measurements, with the library that clocks the first presented frame:
# bench/measure_desktop.sh (cmake --build build --target measure_desktop) and how fast the
# intro ends when asked to, bench/measure_end.sh (--target measure_end).
if(TARGET intro)
    add_library(first_present_clock MODULE ${CMAKE_CURRENT_SOURCE_DIR}/desktop/first_present_clock.cpp)
    target_link_libraries(first_present_clock PRIVATE SDL2::SDL2 ${CMAKE_DL_LIBS})
    add_custom_target(measure_desktop
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/measure_desktop.sh $<TARGET_FILE:intro>
                $<TARGET_FILE:first_present_clock>
        DEPENDS intro first_present_clock
        USES_TERMINAL)
    add_custom_target(measure_end
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/measure_end.sh $<TARGET_FILE:intro>
                $<TARGET_FILE:first_present_clock>
        DEPENDS intro first_present_clock
        USES_TERMINAL)
endif()
