# Warnings are errors in our own code; link tresvin_warnings into every target of ours.
add_library(tresvin_warnings INTERFACE)
target_compile_options(tresvin_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wformat=2 -Werror)
# GCC 12 at -O3 reports -Wrestrict inside std::string's operator+ (GCC bug 105329, a false positive): it stays a
# warning there instead of failing the optimised build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tresvin_warnings INTERFACE -Wno-error=restrict)
endif()
