# Writes a script of the site as it ships, through minify_script.cjs (Debian's terser): the site
# ships the code, and the tree keeps it as it is read.
#
#   cmake -DNODE=node -DINPUT=FILE -DOUTPUT=FILE -P minify_script.cmake
foreach(argument NODE INPUT OUTPUT)
    if(NOT ${argument})
        message(FATAL_ERROR "usage: cmake -DNODE=... -DINPUT=... -DOUTPUT=... -P minify_script.cmake")
    endif()
endforeach()
# Debian's node modules, whatever NODE_PATH the build was started with.
set(ENV{NODE_PATH} /usr/share/nodejs)
execute_process(COMMAND ${NODE} ${CMAKE_CURRENT_LIST_DIR}/minify_script.cjs ${INPUT} ${OUTPUT}.new
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT}.new)
    message(FATAL_ERROR "${INPUT} could not be minified: ${errors}")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
