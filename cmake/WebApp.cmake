# The game as a page's program: zarvo.js and zarvo.wasm, with the content it reads packed into
# zarvo.data (mounted at /zarvo/ and the fonts at their desktop paths). The sounds and themes
# are the page's own copy in build/web/assets/, which tools/web-build.sh makes from what a
# desktop build rendered (the music as Ogg Vorbis) and stamps when it changes.
set(ZARVO_WEB_ASSETS ${CMAKE_BINARY_DIR}/assets)
set(ZARVO_WEB_DATA
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/art@/zarvo/assets/art"
  "SHELL:--preload-file ${ZARVO_WEB_ASSETS}/themes@/zarvo/assets/themes"
  "SHELL:--preload-file ${ZARVO_WEB_ASSETS}/audio@/zarvo/assets/audio"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/config/client.json@/zarvo/config/client.json"
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
target_link_options(zarvo PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sMIN_WEBGL_VERSION=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','IDBFS','addRunDependency','removeRunDependency']"
  # What SDL's own JavaScript calls: resuming the sound on the first gesture, its callbacks
  # (read from a file: the names start with "$", which a shell would take).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web-library-functions.json
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/engine/app/BrowserPage.js"
  ${ZARVO_WEB_DATA})
set_target_properties(zarvo PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${PROJECT_SOURCE_DIR}/engine/app/BrowserPage.js;${CMAKE_BINARY_DIR}/assets.stamp")
