# The browser build: wobbleboom.js and .wasm with the page and the sprites beside them, in one
# folder any static web server can host (WOBBLEBOOM_WEB_OUTPUT).
set(WOBBLEBOOM_WEB_OUTPUT "${PROJECT_BINARY_DIR}/site" CACHE PATH "Folder of the page to host")
set(web_page "${PROJECT_SOURCE_DIR}/src/web/page")
set(pad_layout_json "${PROJECT_SOURCE_DIR}/src/base/pad_layout.json")
set_target_properties(wobbleboom PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${WOBBLEBOOM_WEB_OUTPUT}")
# The seam's table is contract.js: seam.js writes the game's side of it (web_seam.h) and the
# link's lists from it, and checks the rest of the tree against it before each link. The game
# exports exactly contract.js's list (no EMSCRIPTEN_KEEPALIVE); -Werror=undefined makes emcc fail
# on a name the game lacks, also in a build without WOBBLEBOOM_WERROR.
find_program(WOBBLEBOOM_NODE node REQUIRED)
set(seam_dir "${PROJECT_BINARY_DIR}/seam")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${web_page}/contract.js" "${CMAKE_CURRENT_LIST_DIR}/seam.js")
execute_process(COMMAND "${WOBBLEBOOM_NODE}" "${CMAKE_CURRENT_LIST_DIR}/seam.js" write "${web_page}/contract.js" "${seam_dir}"
                RESULT_VARIABLE seam_written)
if(NOT seam_written EQUAL 0)
  message(FATAL_ERROR "page.cmake: contract.js does not make a seam (seam.js says why above)")
endif()
include("${seam_dir}/seam.cmake")
target_include_directories(wobbleboom_core PRIVATE "${seam_dir}")
file(GLOB seam_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/web/*.cpp" "${PROJECT_SOURCE_DIR}/src/web/*.h"
  "${PROJECT_SOURCE_DIR}/src/replay/*.cpp" "${PROJECT_SOURCE_DIR}/src/replay/*.h"
     "${web_page}/*.js" "${web_page}/index.html" "${PROJECT_SOURCE_DIR}/tests/web/*.js" "${PROJECT_SOURCE_DIR}/bench/web/*.js")
add_custom_command(OUTPUT "${seam_dir}/checked"
  COMMAND "${WOBBLEBOOM_NODE}" "${CMAKE_CURRENT_LIST_DIR}/seam.js" check "${PROJECT_SOURCE_DIR}" "${seam_dir}/checked"
  DEPENDS ${seam_sources} "${CMAKE_CURRENT_LIST_DIR}/seam.js"
  COMMENT "Checking the seam between the game and the page against contract.js"
  VERBATIM)
add_custom_target(web_seam_check DEPENDS "${seam_dir}/checked")
add_dependencies(wobbleboom_core web_seam_check)
# The loops sleep through the seam; ASYNCIFY turns each sleep into a return to the browser.
target_link_options(wobbleboom PRIVATE
  -O2 -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sENVIRONMENT=web,worker
  -sFORCE_FILESYSTEM=1 -sINITIAL_MEMORY=33554432
  "-sEXPORTED_FUNCTIONS=[${SEAM_EXPORTS}]" -Werror=undefined
  "-sEXPORTED_RUNTIME_METHODS=[${SEAM_RUNTIME}]"
)
target_compile_options(wobbleboom_core PRIVATE -O2)

file(GLOB web_sprites CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/images/*.png")
set(sprite_names "")
foreach(sprite ${web_sprites})
  get_filename_component(name ${sprite} NAME)
  string(APPEND sprite_names "${name}\n")
endforeach()
file(GENERATE OUTPUT "${WOBBLEBOOM_WEB_OUTPUT}/data/images/list.txt" CONTENT "${sprite_names}")
# The page, the sprites and the icons beside the game; then sw.js for them all, whenever any
# of them or the game changes.
file(GLOB web_page_files CONFIGURE_DEPENDS "${web_page}/*")
# The board the page sends games to: empty for the server that serves the site (wobbleboom-board
# does), or an address such as https://board.example for a site on a static host.
set(WOBBLEBOOM_BOARD_URL "" CACHE STRING "Address of the world's board, empty for the site's own origin")
if(NOT WOBBLEBOOM_BOARD_URL MATCHES "^(https?://[^\"\\ ]+)?$")
  message(FATAL_ERROR "WOBBLEBOOM_BOARD_URL is not an http(s) address: ${WOBBLEBOOM_BOARD_URL}")
endif()
set(web_icons "${PROJECT_SOURCE_DIR}/data/icons/192x192/wobbleboom.png"
              "${PROJECT_SOURCE_DIR}/data/icons/512x512/wobbleboom.png")
add_custom_command(OUTPUT "${WOBBLEBOOM_WEB_OUTPUT}/sw.js"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_sprites} "${WOBBLEBOOM_WEB_OUTPUT}/data/images/"
  COMMAND ${CMAKE_COMMAND} -DPAGE=${web_page} -DICONS=${PROJECT_SOURCE_DIR}/data/icons
          -DPAD_LAYOUT=${pad_layout_json} -DSITE=${WOBBLEBOOM_WEB_OUTPUT} -DBOARD=${WOBBLEBOOM_BOARD_URL}
          -P ${CMAKE_CURRENT_LIST_DIR}/site.cmake
  DEPENDS wobbleboom ${web_sprites} ${web_page_files} ${web_icons} ${pad_layout_json} ${CMAKE_CURRENT_LIST_DIR}/site.cmake
  VERBATIM)
add_custom_target(web_site ALL DEPENDS "${WOBBLEBOOM_WEB_OUTPUT}/sw.js")
