# What `cmake --install` puts where, in three components that CPack makes into Debian
# packages (tools/package.sh): `game` (zarvo), `server` (zarvo-server), `tool` (zarvo-tool).
find_program(GZIP gzip REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(ZARVO_HOMEPAGE "https://zarvocarjump.example/" CACHE STRING "The game's web page")
set(ZARVO_APP_ID example.zarvocarjump.Zarvo)
set(ZARVO_RELEASE_DATE 2026-12-26)
set(ZARVO_MAINTAINER "The Zarvo Car Jump developers <dev@zarvocarjump.example>")
set(ZARVO_GAME_PATH ${CMAKE_INSTALL_PREFIX}/${ZARVO_INSTALL_GAMESDIR}/zarvo)
set(ZARVO_SERVER_PATH ${CMAKE_INSTALL_FULL_SBINDIR}/zarvo-server)
set(staged ${PROJECT_BINARY_DIR}/packaging)
set(config ${PROJECT_SOURCE_DIR}/config)
file(MAKE_DIRECTORY ${staged})

# Files made at build time: compressed man pages and changelogs, the icons rendered from the
# game's SVG icon, the desktop entry, the AppStream metainfo and the systemd units.
set(made "")
function(zarvo_gzip out source name)
  add_custom_command(OUTPUT ${staged}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${staged}/${name}
    COMMAND ${GZIP} -9nf ${staged}/${name}
    DEPENDS ${source} ${ARGN}
    VERBATIM)
  set(${out} ${staged}/${name}.gz PARENT_SCOPE)
endfunction()

foreach(page zarvo.6:zarvo_help zarvo-server.8:zarvo_server_help zarvo-tool.1:zarvo_tool_help)
  string(REPLACE ":" ";" page "${page}")
  list(GET page 0 file)
  list(GET page 1 help)
  zarvo_gzip(gz ${PROJECT_BINARY_DIR}/man/${file} ${file} ${help})
  list(APPEND made ${gz})
endforeach()

foreach(PACKAGE zarvo zarvo-server zarvo-tool)
  configure_file(${config}/debian/changelog ${staged}/changelogs/${PACKAGE} @ONLY)
  zarvo_gzip(gz ${staged}/changelogs/${PACKAGE} ${PACKAGE}/changelog)
  list(APPEND made ${gz})
endforeach()

set(ZARVO_ICON_SIZES 16 22 24 32 48 64 128 256 512)
foreach(size ${ZARVO_ICON_SIZES})
  set(png ${staged}/icons/${size}x${size}/zarvo.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${config}/desktop/zarvo.svg
    DEPENDS ${config}/desktop/zarvo.svg
    VERBATIM)
  list(APPEND made ${png})
endforeach()
add_custom_target(zarvo_package_files ALL DEPENDS ${made})

# The screenshots the metainfo names, from docs/screenshots/ as published on the web page.
set(ZARVO_SCREENSHOTS "")
foreach(shot "game-Pies-web.png:A game in the Pies theme"
             "menu-signed-in-web.png:The menu of a signed-in player"
             "selector-chosen-web.png:Choosing one of the four themes"
             "game-Woods-web.png:A game in the Woods theme"
             "leaderboard-web.png:The leaderboard")
  string(REPLACE ":" ";" shot "${shot}")
  list(GET shot 0 file)
  list(GET shot 1 caption)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/docs/screenshots/${file})
    message(FATAL_ERROR "the metainfo names docs/screenshots/${file}, which is missing")
  endif()
  if(ZARVO_SCREENSHOTS STREQUAL "")
    set(kind " type=\"default\"")
  else()
    set(kind "")
  endif()
  string(APPEND ZARVO_SCREENSHOTS
    "    <screenshot${kind}>\n      <caption>${caption}</caption>\n"
    "      <image type=\"source\" width=\"1280\" height=\"720\">${ZARVO_HOMEPAGE}screenshots/${file}</image>\n"
    "    </screenshot>\n")
endforeach()
configure_file(${config}/desktop/zarvo.desktop.in ${staged}/${ZARVO_APP_ID}.desktop @ONLY)
configure_file(${config}/desktop/zarvo.metainfo.xml.in ${staged}/${ZARVO_APP_ID}.metainfo.xml @ONLY)

# The service, and a template for several instances on socket files (zarvo-server@8081).
set(ZARVO_UNIT_NAME zarvo-server.service)
set(ZARVO_UNIT_DESCRIPTION "Zarvo Car Jump game server")
set(ZARVO_UNIT_LISTEN "")
set(ZARVO_UNIT_PRESERVE_RUNTIME no)
configure_file(${config}/systemd/zarvo-server.service.in ${staged}/zarvo-server.service @ONLY)
set(ZARVO_UNIT_NAME zarvo-server@.service)
set(ZARVO_UNIT_DESCRIPTION "Zarvo Car Jump game server on socket %i")
set(ZARVO_UNIT_LISTEN " --listen unix:/run/zarvo-server/%i.sock")
set(ZARVO_UNIT_PRESERVE_RUNTIME yes)
configure_file(${config}/systemd/zarvo-server.service.in ${staged}/zarvo-server@.service @ONLY)

# The game: binary, content (with the rendered sounds), client settings, desktop files.
set(man ${CMAKE_INSTALL_MANDIR})
set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc)
install(TARGETS zarvo RUNTIME DESTINATION ${ZARVO_INSTALL_GAMESDIR} COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${ZARVO_INSTALL_DATADIR}/assets
  COMPONENT game)
install(FILES ${config}/client.json DESTINATION ${ZARVO_INSTALL_DATADIR} COMPONENT game)
install(FILES ${staged}/${ZARVO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT game)
install(FILES ${staged}/${ZARVO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT game)
install(FILES ${config}/desktop/zarvo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
foreach(size ${ZARVO_ICON_SIZES})
  install(FILES ${staged}/icons/${size}x${size}/zarvo.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
install(FILES ${staged}/zarvo.6.gz DESTINATION ${man}/man6 COMPONENT game)

# The server: binary, the service's settings (a conffile), units, examples.
install(TARGETS zarvo-server RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT server)
install(FILES ${config}/systemd/server.json
  DESTINATION ${ZARVO_INSTALL_SYSCONFDIR}/zarvo-server COMPONENT server)
install(FILES ${staged}/zarvo-server.service ${staged}/zarvo-server@.service
  DESTINATION ${ZARVO_SYSTEMD_UNITDIR} COMPONENT server)
install(FILES ${config}/server.json ${config}/nginx/zarvo-server.conf
  DESTINATION ${doc}/zarvo-server/examples COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/docs/deploy.md ${PROJECT_SOURCE_DIR}/docs/server.md
  DESTINATION ${doc}/zarvo-server COMPONENT server)
install(FILES ${staged}/zarvo-server.8.gz DESTINATION ${man}/man8 COMPONENT server)

# The tool.
install(TARGETS zarvo-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
install(FILES ${staged}/zarvo-tool.1.gz DESTINATION ${man}/man1 COMPONENT tool)

foreach(pair zarvo:game zarvo-server:server zarvo-tool:tool)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 package)
  list(GET pair 1 component)
  install(FILES ${config}/debian/copyright ${staged}/${package}/changelog.gz
    DESTINATION ${doc}/${package} COMPONENT ${component})
endforeach()

# The Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZARVO_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "The Zarvo Car Jump developers")
set(CPACK_COMPONENTS_ALL game server tool)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZARVO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

set(CPACK_DEBIAN_GAME_PACKAGE_NAME zarvo)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_COMPONENT_GAME_DESCRIPTION "endless jumping game with a bouncing car
A small car bounces up from platform to platform, steered with the arrow
keys or a gamepad stick. Springs and boosters throw it higher; enemies on
the platforms are shot or jumped on. Four themes bring their own car,
backdrop, platforms, enemies and music.

Playing needs an account on a Zarvo Car Jump game server (package
zarvo-server), which keeps the lives, the best results and the leaderboards.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zarvo-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS adduser)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "game server for Zarvo Car Jump
Keeps the players' accounts, lives, game starts, reported results and
leaderboards, served as JSON over HTTP or HTTPS, on an embedded SQLite
database or on PostgreSQL shared by several instances behind nginx.

The package runs it as a hardened systemd service under its own system user;
it starts once the operator has set the client key.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME zarvo-tool)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "zarvo (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_TOOL_DESCRIPTION "developer's tool for Zarvo Car Jump
Reads and writes the game's encrypted record files, plays headless games
(with the game's bot as a player), calls a game server through the game's
own request layer, draws contact sheets of a theme's art and renders the
game's sounds.")

# dpkg takes the maintainer scripts' names from their file names.
foreach(script postinst prerm postrm)
  configure_file(${config}/debian/zarvo-server.${script} ${staged}/server-scripts/${script} COPYONLY)
endforeach()
file(WRITE ${staged}/conffiles "${ZARVO_SERVER_INSTALLED_CONFIG}\n")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${staged}/server-scripts/postinst
  ${staged}/server-scripts/prerm ${staged}/server-scripts/postrm ${staged}/conffiles)

include(CPack)
