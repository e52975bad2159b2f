# cmake -DSOURCES=a.cpp;b.h -DSTAMP=file -P check_portable_includes.cmake
#
# The portable code's include roots already keep the backends' headers out of its reach; what
# they cannot stop is a path that climbs out of its folder ("../platform/sdl/...") or a system
# header of a backend's library. Either fails the build here, with the file and the line.
set(refused "")
foreach(source IN LISTS SOURCES)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "[\"<]\\.\\./" OR line MATCHES "<(SDL|SDL2/|adplug/|binio|emscripten|X11/)")
            string(APPEND refused "\n  ${source}: ${line}")
        endif()
    endforeach()
endforeach()
if(refused)
    message(FATAL_ERROR "The portable code includes only its own rooms and platform/pc.h; "
                        "these reach past them:${refused}")
endif()
file(TOUCH ${STAMP})
