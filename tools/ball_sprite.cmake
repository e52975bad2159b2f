# The ball sprite's generator: draws the shaded ball from its formula and checks its shape.
add_executable(make_ball_sprite ${CMAKE_CURRENT_SOURCE_DIR}/make_ball_sprite.cpp)
target_link_libraries(make_ball_sprite PRIVATE tool_png)
