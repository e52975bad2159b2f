# The desktop icon, drawn from a frame of the show at the sizes desktops look for, and
# installed into the hicolor theme.
add_executable(draw_icon ${CMAKE_CURRENT_LIST_DIR}/draw_icon.cpp)
target_link_libraries(draw_icon PRIVATE intro_show platform_headless tool_png)

set(icon_sizes 16 32 48 64 128 256)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_files "")
foreach(size IN LISTS icon_sizes)
    list(APPEND icon_files ${icon_dir}/intro-${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND draw_icon ${icon_dir} ${icon_sizes}
    DEPENDS draw_icon
    COMMENT "Drawing the desktop icon from the show")
add_custom_target(intro_icon ALL DEPENDS ${icon_files})

include(GNUInstallDirs)
foreach(size IN LISTS icon_sizes)
    install(FILES ${icon_dir}/intro-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME intro.png)
endforeach()
