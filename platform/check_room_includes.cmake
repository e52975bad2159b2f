# cmake -DSOURCES=a.cpp;b.h -DROOT=dir "-DPORTABLE_ROOMS=app;show" -DSTAMP=file
#       -P check_room_includes.cmake
#
# Includes flow down only: tools over the backends (platform/) and the portable program, the
# program (app/) over the show, all of them over base/, which sees nothing but platform/pc.h.
# Each source is judged by its room, the first folder of its path below ROOT:
#   - a portable room: its include roots already keep the backends' headers out of reach; what
#     they cannot stop is a path that climbs out of the folder ("../platform/sdl/...") or a
#     system header of a backend's library;
#   - show/: nothing of app/, the program that runs the show;
#   - platform/: nothing of app/ or tools/; a backend's main starts the program through pc.h;
#   - base/: nothing but its own headers and platform/pc.h.
# Any such include fails the build here, with the file, the line and the rule.
cmake_minimum_required(VERSION 3.25)
set(refused "")
foreach(source IN LISTS SOURCES)
    file(RELATIVE_PATH relative ${ROOT} ${source})
    string(REGEX REPLACE "/.*" "" room "${relative}")
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        set(why "")
        if(room IN_LIST PORTABLE_ROOMS)
            if(line MATCHES "[\"<]\\.\\./")
                set(why "climbs out of its room")
            elseif(line MATCHES "<(SDL|SDL2/|adplug/|binio|emscripten|X11/)")
                set(why "a backend's library")
            elseif(room STREQUAL "show" AND line MATCHES "[\"<]app/")
                set(why "the show includes nothing of the program above it")
            endif()
        elseif(room STREQUAL "platform")
            if(line MATCHES "[\"<](app|tools)/")
                set(why "a backend includes nothing of the program or the tools")
            endif()
        elseif(room STREQUAL "base")
            if(line MATCHES "\"" AND NOT line MATCHES "\"(base/[^\"]+|platform/pc\\.h)\"")
                set(why "base/ includes only itself and platform/pc.h")
            endif()
        endif()
        if(why)
            string(APPEND refused "\n  ${relative}: ${line}  (${why})")
        endif()
    endforeach()
endforeach()
if(refused)
    message(FATAL_ERROR "Includes run down only; these reach past their room:${refused}")
endif()
file(TOUCH ${STAMP})
