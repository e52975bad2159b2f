# Joins the page's parts (web/page/NAME.js, in the order given) into the site's page.js: one
# script, each part in one function's scope with the others, so that the page fetches and the
# service worker keeps a single file.
#
#   cmake -DPARTS=state,audio,... -DOUTPUT=FILE -P join_page.cmake
if(NOT PARTS OR NOT OUTPUT)
    message(FATAL_ERROR "usage: cmake -DPARTS=NAME,NAME... -DOUTPUT=FILE -P join_page.cmake")
endif()
string(REPLACE "," ";" parts "${PARTS}")
set(script "'use strict';\n\n(function () {\n")
foreach(part IN LISTS parts)
    file(READ ${CMAKE_CURRENT_LIST_DIR}/page/${part}.js body)
    string(APPEND script "\n${body}")
endforeach()
string(APPEND script "})();\n")
file(WRITE ${OUTPUT}.new "${script}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
