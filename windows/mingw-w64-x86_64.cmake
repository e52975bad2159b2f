# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix threads model, whose
# libstdc++ has std::thread). The libraries built for Windows are installed under
# INTRO_WINDOWS_PREFIX, which is searched beside the compiler's own sysroot.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES INTRO_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${INTRO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the Windows libraries' .pc files only, never the machine's.
if(INTRO_WINDOWS_PREFIX)
    set(ENV{PKG_CONFIG_LIBDIR} ${INTRO_WINDOWS_PREFIX}/lib/pkgconfig)
    set(ENV{PKG_CONFIG_PATH} "")
endif()

# The same bytes wherever and whenever they are built: no link time in the PE headers, and no
# folder of the building machine in the objects (__FILE__, debug information). The libraries'
# sources, their builds and the programs' builds all lie below the checkout (build-windows/).
get_filename_component(intro_checkout ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(CMAKE_C_FLAGS_INIT "-ffile-prefix-map=${intro_checkout}=.")
set(CMAKE_CXX_FLAGS_INIT "-ffile-prefix-map=${intro_checkout}=.")
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
endforeach()
