# The browser build's libraries: SDL2 (+image, mixer, ttf), Box2D and libcrypto as built by
# tools/web-deps.sh into ZARVO_WEB_PREFIX, and Debian's nlohmann-json headers copied there.
set(ZARVO_WEB_PREFIX "" CACHE PATH "The libraries tools/web-deps.sh built (its last line)")
if(NOT EXISTS "${ZARVO_WEB_PREFIX}/complete")
  message(FATAL_ERROR "ZARVO_WEB_PREFIX must name the folder tools/web-deps.sh prints; "
                      "build with tools/web-build.sh")
endif()
# Ours, never the stand-ins in emscripten's sysroot (lib/cmake/SDL2 there asks for a port).
list(PREPEND CMAKE_FIND_ROOT_PATH ${ZARVO_WEB_PREFIX})
list(PREPEND CMAKE_PREFIX_PATH ${ZARVO_WEB_PREFIX})
foreach(package SDL2 SDL2_image SDL2_mixer SDL2_ttf box2d freetype)
  set(${package}_DIR ${ZARVO_WEB_PREFIX}/lib/cmake/${package} CACHE PATH "" FORCE)
endforeach()

find_package(SDL2 REQUIRED CONFIG)
# SDL2_image reads PNG with its own stb_image, yet its package file asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)
# Static builds name their targets NAME-static; the engine links the plain names.
foreach(name SDL2 SDL2_image SDL2_mixer SDL2_ttf)
  if(NOT TARGET ${name}::${name})
    add_library(${name}::${name} ALIAS ${name}::${name}-static)
  endif()
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${ZARVO_WEB_PREFIX}/include)
add_library(OpenSSL::Crypto STATIC IMPORTED)
set_target_properties(OpenSSL::Crypto PROPERTIES
  IMPORTED_LOCATION ${ZARVO_WEB_PREFIX}/lib/libcrypto.a
  INTERFACE_INCLUDE_DIRECTORIES ${ZARVO_WEB_PREFIX}/include)

# emscripten's libc++ lacks <coroutine>; the routines take ours (cmake/web-include/coroutine).
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web-include)
