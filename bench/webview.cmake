add_executable(bench_webview ${CMAKE_CURRENT_LIST_DIR}/bench_webview.cpp)
target_link_libraries(bench_webview PRIVATE tresvin_webview benchmark::benchmark tresvin_warnings)
