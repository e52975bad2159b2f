# Run by cpack once it has made the package (CPACK_POST_BUILD_SCRIPTS). cpack gives the .deb's
# three members the modes of the files it wrote them from, so the builder's umask would reach
# the package: each member's mode becomes 100644, as dpkg-deb writes it.
#
# A .deb is an ar archive: "!<arch>\n", then per member a 60-byte header (its mode at byte 40,
# 8 characters; its size at byte 48, 10 decimal characters) and its data, padded to even.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(mode_field ${deb}.mode)
    file(WRITE ${mode_field} "100644  ")
    file(SIZE ${deb} total)
    set(offset 8)
    while(offset LESS total)
        file(READ ${deb} header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 size)
        string(STRIP "${size}" size)
        if(NOT size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${deb}: no ar member header at byte ${offset}")
        endif()
        math(EXPR mode_at "${offset} + 40")
        execute_process(COMMAND dd of=${deb} bs=1 seek=${mode_at} conv=notrunc status=none
                        INPUT_FILE ${mode_field} RESULT_VARIABLE written)
        if(NOT written EQUAL 0)
            message(FATAL_ERROR "${deb}: its members' modes could not be set")
        endif()
        math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
    endwhile()
    file(REMOVE ${mode_field})
endforeach()
