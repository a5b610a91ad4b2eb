# The toolkit's figures on a real display: bench/toolkit_idle.sh runs them under Xvfb.
add_executable(toolkit_idle ${CMAKE_CURRENT_LIST_DIR}/toolkit_idle.cpp)
target_link_libraries(toolkit_idle PRIVATE tresvin_toolkit tresvin_warnings)
