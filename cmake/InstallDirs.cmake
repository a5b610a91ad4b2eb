# Where `cmake --install` puts everything: Debian's layout for games. The game finds its data folder from its own
# folder through TRESVIN_DATA_FROM_GAME, a relative path fixed here, so an installation moved as a whole (a
# DESTDIR, another prefix) still works from wherever it ends up.
include(GNUInstallDirs)
set(TRESVIN_INSTALL_GAMEDIR "games" CACHE STRING "Where the game executable goes (relative to the prefix)")
set(TRESVIN_INSTALL_DATADIR "${CMAKE_INSTALL_DATAROOTDIR}/games/tresvin" CACHE STRING
    "Where the game's read-only files go (relative to the prefix)")
set(TRESVIN_INSTALL_SERVERDIR "${CMAKE_INSTALL_SBINDIR}" CACHE STRING
    "Where the score server goes (relative to the prefix)")
# Debian 12 keeps system units in /lib/systemd/system; elsewhere they go under the prefix.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(_unitdir /lib/systemd/system)
else()
  set(_unitdir ${CMAKE_INSTALL_LIBDIR}/systemd/system)
endif()
set(TRESVIN_INSTALL_UNITDIR "${_unitdir}" CACHE STRING "Where the score server's systemd unit goes")

cmake_path(ABSOLUTE_PATH TRESVIN_INSTALL_GAMEDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} OUTPUT_VARIABLE _game)
cmake_path(ABSOLUTE_PATH TRESVIN_INSTALL_DATADIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} OUTPUT_VARIABLE _data)
cmake_path(ABSOLUTE_PATH TRESVIN_INSTALL_SERVERDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE TRESVIN_INSTALL_FULL_SERVERDIR)
file(RELATIVE_PATH TRESVIN_DATA_FROM_GAME ${_game} ${_data})
