# Fault tests of the real intro under a private Xvfb, on top of the end-to-end tests' harness:
# floods of keys, held keys, window changes, signals at random moments and failing audio
# outputs. `ctest -L faults` runs them alone.
if(TARGET intro)
    find_package(X11 REQUIRED)
    add_executable(fault_probe ${CMAKE_CURRENT_SOURCE_DIR}/faults/fault_probe.cpp)
    target_link_libraries(fault_probe PRIVATE X11::X11 X11::Xtst)

    set(faults_dir ${CMAKE_CURRENT_SOURCE_DIR}/faults)
    # add_fault_test(NAME SCRIPT [ARGUMENTS...])
    function(add_fault_test name script)
        add_test(NAME fault.${name}
                 COMMAND bash ${faults_dir}/${script} $<TARGET_FILE:intro> $<TARGET_FILE:e2e_probe>
                         $<TARGET_FILE:fault_probe> ${ARGN})
        set_tests_properties(fault.${name} PROPERTIES LABELS faults TIMEOUT 300)
    endfunction()

    add_fault_test(key_burst key_burst.sh)
    add_fault_test(keys_held keys_held.sh)
    add_fault_test(hidden_key_100_times hidden_key_100_times.sh)
    add_fault_test(escape_in_first_frame escape_in_first_frame.sh)
    add_fault_test(window_minimised window_states.sh minimise)
    add_fault_test(window_hidden window_states.sh hide)
    add_fault_test(window_resized window_states.sh resize)
    add_fault_test(signals_at_random_moments signals_at_random_moments.sh)
    # 50 runs, at most as many at a time as there are cores: long on a small machine.
    set_tests_properties(fault.signals_at_random_moments PROPERTIES TIMEOUT 1200)
    add_fault_test(audio_missing_device audio_fails.sh missing-device)
    add_fault_test(audio_full_at_first_write audio_fails.sh full-at-first-write)
    add_fault_test(audio_gone_during_show audio_fails.sh gone-during-show)
    add_fault_test(audio_stalled_during_show audio_fails.sh stalled-during-show)
endif()
