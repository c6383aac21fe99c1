# Every third-party library comes from Debian's packages (see tools/deps.sh). The browser
# build (emscripten) links the same libraries built from Debian's sources by
# tools/web-deps.sh, found under ZARVO_WEB_PREFIX.
if(EMSCRIPTEN)
  include(cmake/WebDependencies.cmake)
  return()
endif()
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)
find_package(nlohmann_json 3.11 REQUIRED CONFIG)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)
# libpq itself, for its own parser of database addresses (the server's log hides passwords).
pkg_check_modules(PQ REQUIRED IMPORTED_TARGET libpq)
# ICU: the server's login rules (normalisation, default-ignorable code points, TR39 skeletons).
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
# jemalloc: the server's allocator, which keeps each thread's freed memory for its next
# requests (a sanitised build keeps the sanitiser's own).
if(NOT ZARVO_SANITIZE)
  pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
endif()
if(ZARVO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZARVO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
