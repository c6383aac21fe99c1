# Helpers for our own targets: warnings, source lists, libraries.
# Our own targets build with -Wall -Wextra; third-party headers come in as system includes.
function(zarvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Collects the sources of a folder tree, so a new file pair needs no edit here.
function(zarvo_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A static library of our own from a list of sources; until a folder has sources it is an
# interface library, so the targets that use it build either way.
#   zarvo_library(NAME SOURCES a.cpp b.cpp LINKS target...)
function(zarvo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    set(scope PUBLIC)
    zarvo_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${ARG_LINKS})
endfunction()
