# Debian packages by CPack (scripts/package.sh): tresvin (the game and its files) and tresvin-server (the score
# server, its systemd unit and options file). Library dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tresvin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tresvin developers")
set(CPACK_PACKAGE_CONTACT "The Tresvin developers <scores@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TRESVIN_WEBSITE})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME tresvin)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# Read at run time, not linked: the fonts of the lettering and the soundfont of the music; FFmpeg's
# libraries, which the intro loads while it plays, and libcurl, loaded at the first request to the score
# server (dlopen, by soname), so dpkg-shlibdeps does not see them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PACKAGE_FFMPEG REQUIRED libavformat libavcodec libswscale libswresample libavutil)
set(TRESVIN_FFMPEG_DEPENDS "")
foreach(lib libavformat libavcodec libswscale libswresample libavutil)
  string(REGEX MATCH "^[0-9]+" major "${PACKAGE_FFMPEG_${lib}_VERSION}")
  string(APPEND TRESVIN_FFMPEG_DEPENDS ", ${lib}${major}")
endforeach()
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
    "fonts-dejavu-core, fonts-liberation, timgm6mb-soundfont, libcurl4${TRESVIN_FFMPEG_DEPENDS}")
# The desktop opens the help file and the web site through xdg-open; xchm shows the help file.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "xdg-utils, xchm")
set(CPACK_DEBIAN_GAME_DESCRIPTION "puzzle game of face-bubbles and bombs
Tresvin is a single-player puzzle game. The board is 16 x 16 cells of four
kinds of face-bubbles and bombs. Click a group of touching equal bubbles to pop
it: the cells above fall, empty columns close to the left, and the group scores
the square of its size. Bombs set each other off.
.
Beginner and expert modes, a level bonus, a one-step undo, a table of the eight
best expert results, an online ranking, music, sound effects and an intro.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME tresvin-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/server/postinst ${PROJECT_SOURCE_DIR}/packaging/server/prerm
    ${PROJECT_SOURCE_DIR}/packaging/server/postrm ${PROJECT_SOURCE_DIR}/packaging/server/conffiles)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "score server and web site of the Tresvin game
The online ranking of the Tresvin puzzle game: it takes the game's results over
HTTP, keeps them in SQLite or PostgreSQL and serves the ranking pages and the
game's web site. It runs as a hardened systemd service with a dynamic user,
on the loopback behind a reverse proxy such as nginx.")

include(CPack)
