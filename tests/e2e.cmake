# End-to-end tests of the real intro under a private Xvfb, with xdotool's key events and SDL's
# disk audio driver. They need the desktop backend, so they exist only when intro is built.
if(TARGET intro)
    find_package(X11 REQUIRED)
    add_executable(e2e_probe ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_probe.cpp)
    target_link_libraries(e2e_probe PRIVATE intro_assets X11::X11)

    set(e2e_dir ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
    # add_e2e_test(NAME SCRIPT [ARGUMENTS...])
    function(add_e2e_test name script)
        add_test(NAME e2e.${name}
                 COMMAND bash ${e2e_dir}/${script} $<TARGET_FILE:intro> $<TARGET_FILE:e2e_probe>
                         ${ARGN})
        set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 60)
    endfunction()

    add_e2e_test(escape_ends_show escape_ends_show.sh)
    add_e2e_test(picture_at_4_3 picture_at_4_3.sh)
    add_e2e_test(hidden_show hidden_show.sh)
    add_e2e_test(close_button_ends_show break_ends_show.sh close)
    add_e2e_test(close_button_ends_hidden_show break_ends_show.sh close hidden)
    add_e2e_test(ctrl_c_ends_show break_ends_show.sh ctrl-c)
    add_e2e_test(sigterm_ends_show break_ends_show.sh TERM)
    add_e2e_test(sigterm_ends_hidden_show break_ends_show.sh TERM hidden)
    add_e2e_test(sigint_ends_show break_ends_show.sh INT)
    add_e2e_test(sighup_ends_show break_ends_show.sh HUP)
    add_e2e_test(no_audio_file_no_card no_audio_output.sh unwritable-file)
    add_e2e_test(no_audio_driver_no_card no_audio_output.sh no-driver)
    add_e2e_test(no_display_fails_cleanly no_display.sh)
    add_e2e_test(music_heard music_heard.sh)

    # The desktop program's options and keys.
    find_package(X11 REQUIRED COMPONENTS Xfixes)
    add_executable(desktop_probe ${CMAKE_CURRENT_SOURCE_DIR}/e2e/desktop_probe.cpp)
    target_link_libraries(desktop_probe PRIVATE X11::X11 X11::Xfixes)
    function(add_desktop_test name script)
        add_e2e_test(${name} ${script} $<TARGET_FILE:desktop_probe> $<TARGET_FILE:render_music>
                     $<TARGET_FILE:intro-capture> ${ARGN})
    endfunction()
    add_desktop_test(options_open_nothing options_open_nothing.sh)
    add_desktop_test(pause_and_screenshots pause_and_screenshots.sh)
    add_desktop_test(volume_keys volume_keys.sh)
    add_desktop_test(pointer_hides pointer_hides.sh)
    add_desktop_test(remembered_window remembered_window.sh)
    add_desktop_test(no_sound_options no_sound_options.sh)
    add_desktop_test(full_screen_without_wm full_screen_without_wm.sh)
endif()
