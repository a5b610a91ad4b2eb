# The X probe bench/peers.sh times the game and its peer with: plain Xlib and XTest, no toolkit of ours.
find_package(X11)
if(X11_FOUND AND X11_XTest_FOUND)
  add_executable(xprobe ${CMAKE_CURRENT_LIST_DIR}/xprobe.c)
  target_link_libraries(xprobe PRIVATE X11::X11 X11::Xtst Threads::Threads)
  target_compile_options(xprobe PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wformat=2 -Werror)
else()
  message(STATUS "bench/peers.sh needs libx11-dev and libxtst-dev: xprobe is not built")
endif()
