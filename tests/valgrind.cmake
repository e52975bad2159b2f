# intro-capture under valgrind's memcheck; `ctest -L valgrind` runs it alone. Valgrind cannot
# run a program built with AddressSanitizer, so the sanitized build leaves it out.
find_program(VALGRIND_PROGRAM valgrind)
if(VALGRIND_PROGRAM AND NOT INTRO_SANITIZE)
    add_test(NAME valgrind.capture_memcheck
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/valgrind/capture_memcheck.sh
                     $<TARGET_FILE:intro-capture>)
    set_tests_properties(valgrind.capture_memcheck PROPERTIES LABELS valgrind TIMEOUT 300)
endif()
