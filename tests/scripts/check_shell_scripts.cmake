# cmake -DSHELLCHECK=program -DROOT=dir -P check_shell_scripts.cmake
#
# Every shell script of the tree (a .sh file, or a file without an ending that starts with a
# shell's #! line) passes shellcheck at its warning level, the scripts they source followed
# where shellcheck can tell the path. Its notes on style are left to judgement. The build
# folders inside the tree (build*/) and git's own are not the tree's.
cmake_minimum_required(VERSION 3.25)
if(NOT SHELLCHECK)
    message(FATAL_ERROR "shellcheck is not installed (Debian package shellcheck)")
endif()
file(GLOB rooms LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/* ${ROOT}/.*)
set(scripts "")
foreach(room IN LISTS rooms)
    if(room MATCHES "^(build|\\.git$|\\.\\.?$)" OR NOT IS_DIRECTORY ${ROOT}/${room})
        if(room MATCHES "\\.sh$")
            list(APPEND scripts ${room})
        endif()
        continue()
    endif()
    file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${room}/*)
    foreach(file IN LISTS found)
        get_filename_component(name ${file} NAME)
        if(file MATCHES "/node_modules/")
            continue()
        elseif(name MATCHES "\\.sh$")
            list(APPEND scripts ${file})
        elseif(NOT name MATCHES "\\.")
            file(STRINGS ${ROOT}/${file} first LIMIT_COUNT 1 LIMIT_INPUT 128)
            if(first MATCHES "^#!.*[/ ](ba|da)?sh$")
                list(APPEND scripts ${file})
            endif()
        endif()
    endforeach()
endforeach()
list(LENGTH scripts count)
if(count EQUAL 0)
    message(FATAL_ERROR "no shell scripts found under ${ROOT}")
endif()
execute_process(COMMAND ${SHELLCHECK} --external-sources --source-path=SCRIPTDIR
                        --severity=warning --format=gcc ${scripts}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE status OUTPUT_VARIABLE report
                ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "shellcheck finds fault with these lines:\n${report}")
endif()
message(STATUS "${count} shell scripts pass shellcheck")
