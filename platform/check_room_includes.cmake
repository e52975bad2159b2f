# cmake -DSOURCES=a.cpp;b.h -DROOT=dir "-DPORTABLE_ROOMS=assets;video;app" -DSTAMP=file
#       -P check_room_includes.cmake
#
# Includes flow down only. The portable rooms stand in the order PORTABLE_ROOMS lists them,
# lowest first (assets < video < effects < show < app); over them the backends (platform/) and
# the tools; under all of them base/, which sees nothing but platform/pc.h. Each source is
# judged by its room, the first folder of its path below ROOT:
#   - a portable room: its own headers, those of the rooms below it, base/ and platform/pc.h.
#     Its include roots already keep the backends' headers out of reach; what they cannot stop
#     is a room above it, a path that climbs out of the folder ("../platform/sdl/...") or a
#     system header of a backend's library;
#   - platform/: nothing of app/ or tools/; a backend's main starts the program through pc.h;
#   - platform/picture/, the desktop's picture without SDL, which the tools use too: only
#     itself, the pieces of the PC in platform/ itself (pc.h, vga_dac.h, ...) and base/, so no
#     backend and no backend's library;
#   - tools/: a tool (a folder of tools/) stands over everything else, but of tools/ it sees
#     only its own headers and tools/common's, never another tool's, and no path climbs out;
#   - base/: nothing but its own headers and platform/pc.h, and no backend's library.
# Any such include fails the build here, with the file, the line and the rule.
cmake_minimum_required(VERSION 3.25)
set(backend_library "<(SDL|SDL2/|adplug/|binio|emscripten|X11/)")
set(refused "")
foreach(source IN LISTS SOURCES)
    file(RELATIVE_PATH relative ${ROOT} ${source})
    string(REGEX REPLACE "/.*" "" room "${relative}")
    list(FIND PORTABLE_ROOMS "${room}" rank)
    # The rooms that may include only what a pattern names.
    set(only "")
    if(relative MATCHES "^platform/picture/")
        set(only "\"(platform/picture/|platform/|base/)[^\"/]+\"")
        set(only_why "platform/picture/ includes only itself, the PC's own pieces and base/")
    elseif(room STREQUAL "base")
        set(only "\"(base/[^\"]+|platform/pc\\.h)\"")
        set(only_why "base/ includes only itself and platform/pc.h")
    endif()
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        set(why "")
        # The room a quoted include names, if any.
        set(named "")
        if(line MATCHES "\"([^\"/]+)/")
            set(named "${CMAKE_MATCH_1}")
        endif()
        list(FIND PORTABLE_ROOMS "${named}" named_rank)
        if(rank GREATER_EQUAL 0)
            if(line MATCHES "[\"<]\\.\\./")
                set(why "climbs out of its room")
            elseif(line MATCHES "${backend_library}")
                set(why "a backend's library")
            elseif(named_rank GREATER rank)
                set(why "a room above ${room}/")
            endif()
        elseif(only)
            if(line MATCHES "${backend_library}")
                set(why "a backend's library")
            elseif(line MATCHES "\"" AND NOT line MATCHES "${only}")
                set(why "${only_why}")
            endif()
        elseif(room STREQUAL "platform")
            if(line MATCHES "[\"<](app|tools)/")
                set(why "a backend includes nothing of the program or the tools")
            endif()
        elseif(room STREQUAL "tools")
            string(REGEX REPLACE "^tools/([^/]+)/.*" "\\1" tool "${relative}")
            if(line MATCHES "[\"<]\\.\\./")
                set(why "climbs out of its room")
            elseif(line MATCHES "\"tools/([^\"/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL tool
                   AND NOT CMAKE_MATCH_1 STREQUAL "common")
                set(why "a tool includes its own headers and tools/common, no other tool's")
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
