# The capture speed figures measure the capture tool's own code.
target_link_libraries(intro_bench PRIVATE intro_capture_core)
