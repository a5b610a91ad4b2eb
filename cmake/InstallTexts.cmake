# Run while installing (see cmake/Install.cmake) with TRESVIN_PART game or server: makes the texts that name
# installed paths for the prefix of this installation and installs them. file(INSTALL) adds DESTDIR itself.
find_program(_gzip gzip REQUIRED)

set(_prefix "${CMAKE_INSTALL_PREFIX}")
# Debian's own prefix keeps its options under /etc and its units in /lib/systemd/system; any other prefix keeps
# both under itself.
if(_prefix STREQUAL "/usr")
  set(_etc /etc)
  set(_unitdir /lib/systemd/system)
else()
  set(_etc "${_prefix}/etc")
  set(_unitdir "${_prefix}/lib/systemd/system")
endif()
cmake_path(ABSOLUTE_PATH TRESVIN_INSTALL_DATADIR BASE_DIRECTORY "${_prefix}" OUTPUT_VARIABLE TRESVIN_FULL_DATADIR)
cmake_path(ABSOLUTE_PATH TRESVIN_INSTALL_SERVERDIR BASE_DIRECTORY "${_prefix}"
           OUTPUT_VARIABLE TRESVIN_INSTALL_FULL_SERVERDIR)
set(TRESVIN_FULL_UNITDIR "${_unitdir}")
set(TRESVIN_SERVER_DEFAULTS "${_etc}/default/tresvin-server")
set(PROJECT_VERSION "${TRESVIN_VERSION}")

set(_out "${TRESVIN_TEXTS_DIR}/${TRESVIN_PART}")
file(REMOVE_RECURSE "${_out}")
file(MAKE_DIRECTORY "${_out}")

# Compressed the way Debian wants it: best compression, no name or time stamp inside.
function(_gzip_file file)
  execute_process(COMMAND "${_gzip}" -9nf "${file}" RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

if(TRESVIN_PART STREQUAL "game")
  set(_package tresvin)
  configure_file("${TRESVIN_SOURCE_DIR}/packaging/murrix.6" "${_out}/murrix.6" @ONLY)
  _gzip_file("${_out}/murrix.6")
  file(INSTALL DESTINATION "${_prefix}/${TRESVIN_INSTALL_MANDIR}/man6" TYPE FILE FILES "${_out}/murrix.6.gz")
else()
  set(_package tresvin-server)
  configure_file("${TRESVIN_SOURCE_DIR}/packaging/tresvin-server.8" "${_out}/tresvin-server.8" @ONLY)
  _gzip_file("${_out}/tresvin-server.8")
  file(INSTALL DESTINATION "${_prefix}/${TRESVIN_INSTALL_MANDIR}/man8" TYPE FILE FILES "${_out}/tresvin-server.8.gz")
  configure_file("${TRESVIN_SOURCE_DIR}/server/tresvin-server.service.in" "${_out}/tresvin-server.service" @ONLY)
  file(INSTALL DESTINATION "${_unitdir}" TYPE FILE FILES "${_out}/tresvin-server.service")
  configure_file("${TRESVIN_SOURCE_DIR}/server/tresvin-server.default" "${_out}/tresvin-server" COPYONLY)
  file(INSTALL DESTINATION "${_etc}/default" TYPE FILE FILES "${_out}/tresvin-server")
endif()

set(PACKAGE "${_package}")
configure_file("${TRESVIN_SOURCE_DIR}/packaging/changelog.in" "${_out}/changelog" @ONLY)
_gzip_file("${_out}/changelog")
file(INSTALL DESTINATION "${_prefix}/${TRESVIN_INSTALL_DOCDIR}/${_package}" TYPE FILE
     FILES "${_out}/changelog.gz" "${TRESVIN_SOURCE_DIR}/packaging/copyright")
