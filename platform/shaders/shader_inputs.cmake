# What the embedded shaders are made of, for a build step that runs embed_shaders.cmake to
# depend on: picture_shader_inputs.
set(picture_shader_inputs ${CMAKE_SOURCE_DIR}/platform/shaders/picture.vert
    ${CMAKE_SOURCE_DIR}/platform/shaders/picture.frag
    ${CMAKE_SOURCE_DIR}/platform/picture/scan_line_look.glsl
    ${CMAKE_SOURCE_DIR}/platform/shaders/software_rasterisers.txt
    ${CMAKE_SOURCE_DIR}/platform/shaders/embed_shaders.cmake)
