# The page side of the browser build (web/): what the program needs from the page at link time,
# and the step that puts the page beside the linked program.
#
# island_web_page(<target> <output dir>): links web/pre.js (the credential store's loader) into
# <target>'s JavaScript, and adds the target `web_page` (part of ALL) that, after <target> is
# linked, copies the page's files into <output dir>, renders the icons with the native program
# named by ISLAND_NATIVE_ISLAND, and writes build.json and the service worker (web/finish-build.mjs).
set(ISLAND_NATIVE_ISLAND "" CACHE FILEPATH
    "The native island program that renders the browser build's icons (from the game's own art)")

function(island_web_page target out)
  set(web ${PROJECT_SOURCE_DIR}/web)
  target_link_options(${target} PRIVATE "SHELL:--pre-js ${web}/pre.js"

    # emscripten only links that helper when asked (named in a file: CMake cannot pass a "$").
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-functions.json")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/pre.js
                                                             ${web}/library-functions.json)
  if(NOT ISLAND_NATIVE_ISLAND)
    message(FATAL_ERROR "ISLAND_NATIVE_ISLAND is not set: the browser build's icons are rendered "
                        "by the native island program (build it, then pass -DISLAND_NATIVE_ISLAND=PATH)")
  endif()
  find_program(ISLAND_NODE node REQUIRED)
  add_custom_target(web_page ALL
    COMMAND ${ISLAND_NODE} ${web}/finish-build.mjs ${web} ${out} --native-island ${ISLAND_NATIVE_ISLAND}
    DEPENDS ${target}
    COMMENT "The page, the icons, build.json and the service worker into ${out}"
    VERBATIM)
endfunction()
