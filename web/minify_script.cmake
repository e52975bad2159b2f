# Writes a script of the site without its comments and the spaces no parser needs, through
# emscripten's own JavaScript optimiser (the one that writes intro.js): the site ships the
# code, and the tree keeps it as it is read.
#
#   cmake -DNODE=node -DOPTIMISER=.../acorn-optimizer.js -DINPUT=FILE -DOUTPUT=FILE -P minify_script.cmake
foreach(argument NODE OPTIMISER INPUT OUTPUT)
    if(NOT ${argument})
        message(FATAL_ERROR "usage: cmake -DNODE=... -DOPTIMISER=... -DINPUT=... -DOUTPUT=... -P minify_script.cmake")
    endif()
endforeach()
execute_process(COMMAND ${NODE} ${OPTIMISER} ${INPUT} minifyWhitespace
                OUTPUT_FILE ${OUTPUT}.new RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT}.new)
    message(FATAL_ERROR "${INPUT} could not be minified: ${errors}")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
