# Runs an asset compiler on a broken source over a stale output: it must fail, name the line
# and leave nothing in its folder but the source, neither the stale output nor a temporary file.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/broken.txt "; nothing of the format\n|short|\n")
file(WRITE ${WORK_DIR}/out.bin "stale")
execute_process(COMMAND ${TOOL} ${WORK_DIR}/broken.txt ${WORK_DIR}/out.bin
                RESULT_VARIABLE status ERROR_VARIABLE message)
# Exactly 1: a crash or a sanitizer's abort is not a clean rejection.
if(NOT status STREQUAL "1")
    message(FATAL_ERROR "${TOOL} accepted a broken source or did not end cleanly: ${status}")
endif()
if(NOT message MATCHES "broken.txt:2: ")
    message(FATAL_ERROR "${TOOL} did not name the line: ${message}")
endif()
file(GLOB_RECURSE left RELATIVE ${WORK_DIR} LIST_DIRECTORIES true ${WORK_DIR}/*)
if(NOT left STREQUAL "broken.txt")
    message(FATAL_ERROR "${TOOL} left files behind: ${left}")
endif()
