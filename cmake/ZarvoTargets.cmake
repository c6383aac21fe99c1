# Helpers for our own targets: warnings, source lists, libraries.
# Our own targets build with -Wall -Wextra -Wshadow; third-party headers come in as system
# includes.
function(zarvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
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

# A binary's --help and --version texts and its man page, both from the JSON file that
# describes its command line (`description`, next to its entry point). The header lands in
# the build's generated/ folder under the description's own folder, so it is included from
# the repository root like any other ("server/CommandHelp.h"); the man page lands in man/.
# The texts are remade at every build (cheaply, rewritten only when they change) because
# --version carries the git revision.
#   zarvo_command_help(TARGET target DESCRIPTION file.json USERS target...)
function(zarvo_command_help)
  cmake_parse_arguments(ARG "" "TARGET;DESCRIPTION" "USERS" ${ARGN})
  file(READ ${ARG_DESCRIPTION} json)
  string(JSON name GET "${json}" name)
  string(JSON section GET "${json}" section)
  get_filename_component(folder ${ARG_DESCRIPTION} DIRECTORY)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
  set(header ${PROJECT_BINARY_DIR}/generated/${folder}/CommandHelp.h)
  set(man ${PROJECT_BINARY_DIR}/man/${name}.${section})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/generated/${folder} ${PROJECT_BINARY_DIR}/man)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_DESCRIPTION})
  add_custom_target(${ARG_TARGET}
    COMMAND ${CMAKE_COMMAND} -DDESCRIPTION=${ARG_DESCRIPTION} -DHEADER=${header} -DMAN=${man}
            -DVERSION=${PROJECT_VERSION} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DREVISION=${ZARVO_GIT_REVISION}
            -P ${PROJECT_SOURCE_DIR}/cmake/CommandHelpGenerate.cmake
    BYPRODUCTS ${header} ${man}
    VERBATIM)
  foreach(user ${ARG_USERS})
    add_dependencies(${user} ${ARG_TARGET})
    target_include_directories(${user} PRIVATE ${PROJECT_BINARY_DIR}/generated)
  endforeach()
  set(${ARG_TARGET}_MAN ${man} PARENT_SCOPE)
endfunction()
