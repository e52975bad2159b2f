# Writes the site's service worker, sw.js, for the files that are in the site folder now: its
# build name is a digest of them all, so that any changed file makes a new worker.
#
#   cmake -DSITE_DIR=build-web/site -P web/service_worker.cmake
if(NOT SITE_DIR)
    message(FATAL_ERROR "usage: cmake -DSITE_DIR=FOLDER -P service_worker.cmake")
endif()
file(GLOB names RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(everything "")
set(SITE_FILES "'./'")
foreach(name IN LISTS names)
    file(SHA256 ${SITE_DIR}/${name} file_digest)
    string(APPEND everything "${name} ${file_digest}\n")
    string(APPEND SITE_FILES ", '${name}'")
endforeach()
string(SHA256 whole "${everything}")
string(SUBSTRING ${whole} 0 16 SITE_BUILD)
configure_file(${CMAKE_CURRENT_LIST_DIR}/sw.js.in ${SITE_DIR}/sw.js @ONLY)
