# The browser build (emscripten): the libraries come from the prefix scripts/build-web-deps
# made from Debian's source packages, never from the system's own (native) ones.
if(NOT ISLAND_WEB_DEPS OR NOT EXISTS "${ISLAND_WEB_DEPS}/.complete")
  message(FATAL_ERROR "the browser build needs the libraries of scripts/build-web-deps: "
    "pass -DISLAND_WEB_DEPS=<the prefix it prints> (make web-build does)")
endif()

list(PREPEND CMAKE_FIND_ROOT_PATH "${ISLAND_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${ISLAND_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${ISLAND_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# Libraries some modules link by name (Bullet's, Recast's).
link_directories(${ISLAND_WEB_DEPS}/lib)

# Where the page's files go: static files only, served as they are.
set(ISLAND_WEB_OUTPUT_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH
  "Folder of the browser build's files (island.js, .wasm, .data and the page)")

# The game reports bad files and flags by exception; Debian's emscripten has its C++ library
# only with JavaScript-side exception support (no native WebAssembly exceptions).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Its C++ library keeps coroutines under their Coroutines TS name; a small <coroutine> maps them.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Packages found here are seen by every folder, as the system's are on the desktop.
set(CMAKE_FIND_PACKAGE_TARGETS_GLOBAL ON)
find_package(SDL2 REQUIRED CONFIG)
# WebGL 2 comes with emcc's own GL library: the desktop's GL loader has nothing to add.
add_library(PkgConfig::epoxy INTERFACE IMPORTED GLOBAL)
# Dear ImGui, as the build script compiled it (core and the stb parts it needs).
add_library(PkgConfig::imgui STATIC IMPORTED GLOBAL)
set_target_properties(PkgConfig::imgui PROPERTIES
  IMPORTED_LOCATION ${ISLAND_WEB_DEPS}/lib/libimgui.a
  INTERFACE_INCLUDE_DIRECTORIES ${ISLAND_WEB_DEPS}/include/imgui)
