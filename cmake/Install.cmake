# `cmake --install`: the game at <prefix>/games/murrix with its files under <prefix>/share/games/tresvin, the menu
# entry, icons, AppStream data and manual pages; the score server at <prefix>/sbin with its systemd unit and its
# options file. Two components, one Debian package each (cmake/Package.cmake): game and server.
set(TRESVIN_ID org.tresvin.Tresvin)
set(TRESVIN_WEBSITE "https://scores.example.org" CACHE STRING
    "The game's web site: home page of the AppStream data, which also expects the screenshots under /screenshots/")

# ---- the game ----
install(TARGETS murrix RUNTIME DESTINATION ${TRESVIN_INSTALL_GAMEDIR} COMPONENT game)
# The sou folder of a build tree may also hold a best-score file: only the effects and tunes are installed.
install(DIRECTORY ${TRESVIN_RUN_DIR}/sou/ DESTINATION ${TRESVIN_INSTALL_DATADIR}/sou COMPONENT game
        FILES_MATCHING PATTERN "*.wav" PATTERN "*.mid")
install(FILES ${TRESVIN_RUN_DIR}/tit.mpg ${TRESVIN_RUN_DIR}/help.chm DESTINATION ${TRESVIN_INSTALL_DATADIR}
        COMPONENT game)
install(FILES packaging/${TRESVIN_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT game)
configure_file(packaging/${TRESVIN_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${TRESVIN_ID}.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TRESVIN_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT game)
# The icons come from the picture generator: PNGs at every size it draws, and the same drawing as SVG.
foreach(_size 16 24 32 48 64 128 256)
  install(FILES ${TRESVIN_ASSETS_OUT}/pictures/icon/${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME ${TRESVIN_ID}.png COMPONENT game)
endforeach()
install(FILES ${TRESVIN_ASSETS_OUT}/icon.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
        RENAME ${TRESVIN_ID}.svg COMPONENT game)

# ---- the score server ----
install(TARGETS tresvin-server RUNTIME DESTINATION ${TRESVIN_INSTALL_SERVERDIR} COMPONENT server)

# ---- texts that name installed paths ----
# Manual pages, the systemd unit, the options file and the package documents are made while installing, for the
# prefix the installation really has (a Debian package is installed with /usr whatever the build was configured
# with), by cmake/InstallTexts.cmake.
foreach(_part game server)
  install(CODE "
    set(TRESVIN_PART ${_part})
    set(TRESVIN_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
    set(TRESVIN_TEXTS_DIR \"${CMAKE_BINARY_DIR}/packaging/texts\")
    set(TRESVIN_VERSION \"${PROJECT_VERSION}\")
    set(TRESVIN_SERVER_URL \"${TRESVIN_SERVER_URL}\")
    set(TRESVIN_INSTALL_DATADIR \"${TRESVIN_INSTALL_DATADIR}\")
    set(TRESVIN_INSTALL_SERVERDIR \"${TRESVIN_INSTALL_SERVERDIR}\")
    set(TRESVIN_INSTALL_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
    set(TRESVIN_INSTALL_DOCDIR \"${CMAKE_INSTALL_DATAROOTDIR}/doc\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallTexts.cmake\")
  " COMPONENT ${_part})
endforeach()
