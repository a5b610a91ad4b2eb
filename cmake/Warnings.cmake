# Warnings are errors in our own code; link tresvin_warnings into every target of ours.
add_library(tresvin_warnings INTERFACE)
target_compile_options(tresvin_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wformat=2 -Werror)
