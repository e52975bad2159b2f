# cmake -DCLANG_FORMAT=program -DROOT=dir -P check_format.cmake
#
# Every C++ source and header of the tree must be as the project's .clang-format lays it out;
# the build folders inside the tree (build*/) are not the tree's. Fails with the files and the
# lines that differ, and with the command that formats them.
cmake_minimum_required(VERSION 3.25)
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format-14 is not installed (Debian package clang-format)")
endif()
# Another version lays some lines out otherwise: the project's layout is clang-format 14's.
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version)
if(NOT version MATCHES "version 14\\.")
    message(FATAL_ERROR "${CLANG_FORMAT} is not clang-format 14: ${version}")
endif()
file(GLOB rooms LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(sources "")
foreach(room IN LISTS rooms)
    if(room MATCHES "^(build|\\.)" OR NOT IS_DIRECTORY ${ROOT}/${room})
        continue()
    endif()
    file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${room}/*.cpp ${ROOT}/${room}/*.h)
    list(APPEND sources ${found})
endforeach()
list(LENGTH sources count)
if(count EQUAL 0)
    message(FATAL_ERROR "no C++ files found under ${ROOT}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "These lines are not formatted as .clang-format says:\n${report}\n"
                        "Format them with: ${CLANG_FORMAT} -i FILE...")
endif()
message(STATUS "${count} C++ files formatted as .clang-format says")
