# cmake -DZIP=OUT.zip -DNAME=FOLDER -DSTAGE=DIR -DFILES=... -DSTRIP=STRIP -DREADME=... -DLICENSE=...
#       -DLIBRARY_LICENSES=DIR -DDEBIAN_SOURCES=FILE -DSOURCE_DATE_EPOCH=SECONDS -P make_zip.cmake
#
# Lays the Windows programs out in STAGE/NAME (programs and DLLs side by side, README.txt, the
# licences under licenses/) and packs that folder into ZIP. The zip is the same bytes wherever
# and whenever it is made from the same sources: its files in name order, each with the time
# SOURCE_DATE_EPOCH and the same modes whatever the umask.
set(folder ${STAGE}/${NAME})
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${folder}/licenses)
file(COPY ${FILES} DESTINATION ${folder})
# The time a build stands for: strip writes it into each PE header it writes anew (the linkers
# leave it out), and it is every file's time in the zip.
if(SOURCE_DATE_EPOCH)
    set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE_EPOCH})
endif()
# Without their debugging sections (libstdc++'s alone is 20 MB of them).
file(GLOB binaries ${folder}/*.exe ${folder}/*.dll)
execute_process(COMMAND ${STRIP} --strip-unneeded ${binaries} RESULT_VARIABLE stripped)
if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "The programs and DLLs could not be stripped")
endif()
file(COPY ${README} DESTINATION ${folder})
file(COPY_FILE ${LICENSE} ${folder}/licenses/tornpaper.txt)
file(GLOB library_licenses ${LIBRARY_LICENSES}/*.txt)
file(COPY ${library_licenses} DESTINATION ${folder}/licenses)
file(COPY_FILE ${DEBIAN_SOURCES} ${folder}/licenses/debian-sources.txt)
# The compiler's runtime (libstdc++, libgcc: GPL 3 with the GCC Runtime Library Exception) and
# the mingw-w64 runtime (winpthreads and the C start-up code), as Debian's packages state them.
file(READ /usr/share/doc/gcc-mingw-w64-base/copyright gcc_copyright)
file(READ /usr/share/common-licenses/GPL-3 gpl3)
file(WRITE ${folder}/licenses/gcc-runtime.txt "${gcc_copyright}\n\n${gpl3}")
file(COPY_FILE /usr/share/doc/mingw-w64-x86-64-dev/copyright ${folder}/licenses/mingw-w64-runtime.txt)
# Text for Windows: every line ends in CR LF, as Notepad of any age expects.
file(GLOB_RECURSE texts ${folder}/*.txt)
foreach(text IN LISTS texts)
    file(READ ${text} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${text} "${content}")
endforeach()
file(CHMOD_RECURSE ${folder} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)
file(GLOB_RECURSE packed_files RELATIVE ${STAGE} ${folder}/*)
list(SORT packed_files)
string(REPLACE ";" "\n" file_list "${packed_files}")
file(WRITE ${STAGE}/files.txt "${file_list}\n")
# Every file with the time the build stands for (a zip keeps local times: in UTC they are the
# same wherever it is made), in name order, and without the extra fields that would carry the
# files' access and change times and their owner (-X).
set(ENV{TZ} UTC)
if(SOURCE_DATE_EPOCH)
    execute_process(COMMAND touch -d @${SOURCE_DATE_EPOCH} ${packed_files}
                    WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE touched)
    if(NOT touched EQUAL 0)
        message(FATAL_ERROR "The files for ${ZIP} could not be given their time")
    endif()
endif()
file(REMOVE ${ZIP})
execute_process(COMMAND zip -q -X -D ${ZIP} -@ INPUT_FILE ${STAGE}/files.txt
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
    message(FATAL_ERROR "${ZIP} could not be made")
endif()
