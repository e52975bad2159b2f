# AdPlug's HSC player, its Nuked OPL emulator and libbinio, compiled for WebAssembly from the
# Debian source packages of the versions the desktop links against (Debian ships neither built
# for WebAssembly). fetch_player_sources.sh fetches them into the build folder, through apt, at
# configure time; only the files the HSC player needs are compiled.
set(player_sources_dir ${CMAKE_BINARY_DIR}/player-sources)
execute_process(
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/fetch_player_sources.sh ${player_sources_dir}
    RESULT_VARIABLE fetch_result)
if(NOT fetch_result EQUAL 0)
    message(FATAL_ERROR "The AdPlug and libbinio sources could not be fetched")
endif()
file(GLOB adplug_dir LIST_DIRECTORIES true ${player_sources_dir}/adplug-[0-9]*)
file(GLOB binio_dir LIST_DIRECTORIES true ${player_sources_dir}/libbinio-[0-9]*)

# The headers where the desktop finds them: <adplug/hsc.h>, <binio.h>. binio.h is made from
# its template with the values Debian's own build gives it.
set(player_include_dir ${CMAKE_BINARY_DIR}/player-include)
file(GLOB adplug_headers ${adplug_dir}/src/*.h)
file(COPY ${adplug_headers} DESTINATION ${player_include_dir}/adplug)
file(GLOB binio_headers ${binio_dir}/src/*.h)
file(COPY ${binio_headers} DESTINATION ${player_include_dir})
set(ENABLE_STRING 1)
set(ENABLE_IOSTREAM 1)
set(ISO_STDLIB 1)
set(WITH_MATH 1)
set(TYPE_INT "long long")
set(TYPE_FLOAT "long double")
configure_file(${binio_dir}/src/binio.h.in ${player_include_dir}/binio.h @ONLY)

add_library(hsc_player STATIC
    ${adplug_dir}/src/hsc.cpp ${adplug_dir}/src/player.cpp ${adplug_dir}/src/fprovide.cpp
    ${adplug_dir}/src/nemuopl.cpp ${adplug_dir}/src/nukedopl.c ${adplug_dir}/src/debug.c
    ${binio_dir}/src/binio.cpp ${binio_dir}/src/binstr.cpp ${binio_dir}/src/binfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/adplug_database.cpp)
# AdPlug's .c files are C; the library's own code is compiled as upstream wrote it.
set_target_properties(hsc_player PROPERTIES CXX_STANDARD 11)
target_compile_options(hsc_player PRIVATE -w)
# stricmp is DOS's name for strcasecmp, which AdPlug's configure script maps in its config.h.
target_compile_definitions(hsc_player PRIVATE stricmp=strcasecmp)
target_include_directories(hsc_player PRIVATE ${player_include_dir}/adplug)
target_include_directories(hsc_player SYSTEM PUBLIC ${player_include_dir})
