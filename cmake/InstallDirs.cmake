# Where `cmake --install` puts things (GNUInstallDirs under CMAKE_INSTALL_PREFIX), and what
# the binaries must know of it: the data folder seen from their own folder, and the server's
# installed settings file.
include(GNUInstallDirs)
set(ZARVO_INSTALL_GAMESDIR games CACHE STRING "Folder of the game's binary, under the prefix")
set(ZARVO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/zarvo)
# Under the prefix /usr, settings go to /etc and units to /lib/systemd/system (Debian 12);
# under any other prefix both stay inside it, so `cmake --install --prefix DIR` writes only
# there.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(ZARVO_INSTALL_SYSCONFDIR /etc)
  set(unitdir /lib/systemd/system)
else()
  set(ZARVO_INSTALL_SYSCONFDIR ${CMAKE_INSTALL_SYSCONFDIR})
  set(unitdir lib/systemd/system)
endif()
set(ZARVO_SYSTEMD_UNITDIR ${unitdir} CACHE STRING "Folder of the server's systemd units")

# One relative path serves every binary, so the game, the server and the tool must sit at the
# same depth (games, bin and sbin by default).
set(ZARVO_DATA_FROM_BINDIR "")
foreach(dir ${ZARVO_INSTALL_GAMESDIR} ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_SBINDIR})
  file(RELATIVE_PATH relative /prefix/${dir} /prefix/${ZARVO_INSTALL_DATADIR})
  if(ZARVO_DATA_FROM_BINDIR STREQUAL "")
    set(ZARVO_DATA_FROM_BINDIR ${relative})
  elseif(NOT relative STREQUAL ZARVO_DATA_FROM_BINDIR)
    message(FATAL_ERROR "the game's, the tool's and the server's install folders "
      "(${ZARVO_INSTALL_GAMESDIR}, ${CMAKE_INSTALL_BINDIR}, ${CMAKE_INSTALL_SBINDIR}) must lie "
      "at the same depth under the prefix")
  endif()
endforeach()
set(ZARVO_SERVER_INSTALLED_CONFIG ${CMAKE_INSTALL_FULL_SYSCONFDIR}/zarvo-server/server.json)
add_compile_definitions(ZARVO_DATA_FROM_BINDIR="${ZARVO_DATA_FROM_BINDIR}"
  ZARVO_SERVER_INSTALLED_CONFIG="${ZARVO_SERVER_INSTALLED_CONFIG}")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
