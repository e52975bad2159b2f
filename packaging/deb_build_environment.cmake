# Run by cpack once it has made the package (CPACK_POST_BUILD_SCRIPTS): the package's build
# environment recorded beside it, in the build folder (tools/record_build_environment.sh).
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tools/record_build_environment.sh
                            ${deb} ${CPACK_PACKAGE_DIRECTORY}
                    OUTPUT_QUIET RESULT_VARIABLE recorded)
    if(NOT recorded EQUAL 0)
        message(FATAL_ERROR "The build environment of ${deb} could not be recorded")
    endif()
endforeach()
