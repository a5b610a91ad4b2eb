# The enlarged window's frame and click cost: bench/scale.sh runs it under Xvfb.
add_executable(bench_scale ${CMAKE_CURRENT_LIST_DIR}/scale_frame.cpp)
target_link_libraries(bench_scale PRIVATE tresvin_game tresvin_warnings)
