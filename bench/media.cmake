# Media: CPU and memory of playing music and the intro video (run bench/media.sh for the figures).
add_executable(bench_media ${CMAKE_CURRENT_LIST_DIR}/bench_media.cpp)
target_link_libraries(bench_media PRIVATE tresvin_media tresvin_warnings)
