# Puts the picture's shaders into a build's source, behind the version line of the build's
# OpenGL: GLSL 3.30 for the desktop's OpenGL 3.3 core context, GLSL ES 3.00 for WebGL2. The
# bodies are written once, in the common ground of the two languages; the fragment shader's
# begins with the scan lines' formulas (platform/picture/scan_line_look.glsl), written in the
# common ground of GLSL and C++ for the processor's scaler too.
#
#   cmake -DFOR=desktop|web -DTEMPLATE=FILE -DOUTPUT=FILE -P embed_shaders.cmake
#
# TEMPLATE names the shaders @PICTURE_VERTEX_SHADER@ and @PICTURE_FRAGMENT_SHADER@, and the
# software rasterisers' names (software_rasterisers.txt) @SOFTWARE_RASTERISERS@. The shaders
# are put in as they are, between backquotes in JavaScript and in a raw string in C++, so a
# body may hold none of ` $ \ nor )glsl".
set(here ${CMAKE_CURRENT_LIST_DIR})
if(FOR STREQUAL "desktop")
    set(vertex_header "#version 330 core\n")
    set(fragment_header "#version 330 core\n")
elseif(FOR STREQUAL "web")
    set(vertex_header "#version 300 es\n")
    # A fragment shader of GLSL ES has no default precision for floats and takes ints at
    # medium precision: the arithmetic needs 32 bits.
    set(fragment_header "#version 300 es\nprecision highp float;\nprecision highp int;\n")
else()
    message(FATAL_ERROR "FOR is desktop or web, not '${FOR}'")
endif()
foreach(stage vertex fragment)
    if(stage STREQUAL "vertex")
        file(READ ${here}/picture.vert body)
    else()
        file(READ ${here}/../picture/scan_line_look.glsl look)
        file(READ ${here}/picture.frag body)
        set(body "#define SCAN_LINE_FUNCTION\n${look}\n${body}")
    endif()
    # The comments stay in the sources: the page's bytes and the program's are code alone.
    string(REGEX REPLACE "[ \t]*//[^\n]*" "" body "${body}")
    string(REGEX REPLACE "\n\n+" "\n" body "${body}")
    if(body MATCHES "[`$\\\\]" OR body MATCHES "\\)glsl\"")
        message(FATAL_ERROR "The ${stage} shader holds a character that cannot be embedded")
    endif()
    if(FOR STREQUAL "web")
        # The page's shaders go out without their indentation too.
        string(REGEX REPLACE "\n[ \t]+" "\n" body "${body}")
    endif()
    string(TOUPPER ${stage} upper)
    set(PICTURE_${upper}_SHADER "${${stage}_header}${body}")
endforeach()
# The software rasterisers' names, as a list of string literals (the same in C++ and
# JavaScript).
file(STRINGS ${here}/software_rasterisers.txt names REGEX "^[^#]")
set(SOFTWARE_RASTERISERS "")
foreach(name IN LISTS names)
    if(name MATCHES "[\"`$]" OR name MATCHES "\\\\")
        message(FATAL_ERROR "The software rasteriser '${name}' holds a character that cannot be embedded")
    endif()
    if(SOFTWARE_RASTERISERS)
        string(APPEND SOFTWARE_RASTERISERS ", ")
    endif()
    string(APPEND SOFTWARE_RASTERISERS "\"${name}\"")
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
