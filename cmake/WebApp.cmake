# The game as a page's program: zarvo.js and zarvo.wasm, with the content it reads packed into
# zarvo.data (mounted at /zarvo/ and the fonts at their desktop paths). The sounds are those
# a desktop build rendered into assets/audio/ (tools/web-build.sh renders them first).
set(ZARVO_WEB_DATA
  --preload-file ${PROJECT_SOURCE_DIR}/assets/art@/zarvo/assets/art
  --preload-file ${PROJECT_SOURCE_DIR}/assets/themes@/zarvo/assets/themes
  --preload-file ${PROJECT_SOURCE_DIR}/assets/audio@/zarvo/assets/audio
  --preload-file ${PROJECT_SOURCE_DIR}/config/client.json@/zarvo/config/client.json
  --preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  --preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
target_link_options(zarvo PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sMIN_WEBGL_VERSION=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','IDBFS','addRunDependency','removeRunDependency']"
  --pre-js ${PROJECT_SOURCE_DIR}/engine/app/BrowserPage.js
  ${ZARVO_WEB_DATA})
set_target_properties(zarvo PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${PROJECT_SOURCE_DIR}/engine/app/BrowserPage.js")
