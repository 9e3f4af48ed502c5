# The browser build: wobbleboom.js and .wasm with the page and the sprites beside them, in one
# folder any static web server can host (WOBBLEBOOM_WEB_OUTPUT).
set(WOBBLEBOOM_WEB_OUTPUT "${PROJECT_BINARY_DIR}/site" CACHE PATH "Folder of the page to host")
set(web_page "${PROJECT_SOURCE_DIR}/src/web/page")
set_target_properties(wobbleboom PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${WOBBLEBOOM_WEB_OUTPUT}")
# The game's exports are the ones contract.js names; -Werror=undefined makes emcc fail on a name
# the game lacks, also in a build without WOBBLEBOOM_WERROR.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${web_page}/contract.js")
file(READ "${web_page}/contract.js" contract)
string(REGEX MATCH "exports: \\[([^]]*)\\]" exports_list "${contract}")
string(REGEX MATCHALL "'[A-Za-z0-9_]+'" exports "${CMAKE_MATCH_1}")
if(NOT exports)
  message(FATAL_ERROR "page.cmake: contract.js names no exports")
endif()
list(TRANSFORM exports REPLACE "'(.*)'" "'_\\1'")
list(JOIN exports "," exports)
# The loops sleep through the seam; ASYNCIFY turns each sleep into a return to the browser.
target_link_options(wobbleboom PRIVATE
  -O2 -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sENVIRONMENT=web,worker
  -sFORCE_FILESYSTEM=1 -sINITIAL_MEMORY=33554432
  "-sEXPORTED_FUNCTIONS=[${exports}]" -Werror=undefined
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','ENV','addRunDependency','removeRunDependency','HEAPU8']"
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
set(web_icons "${PROJECT_SOURCE_DIR}/data/icons/192x192/wobbleboom.png"
              "${PROJECT_SOURCE_DIR}/data/icons/512x512/wobbleboom.png")
add_custom_command(OUTPUT "${WOBBLEBOOM_WEB_OUTPUT}/sw.js"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_sprites} "${WOBBLEBOOM_WEB_OUTPUT}/data/images/"
  COMMAND ${CMAKE_COMMAND} -DPAGE=${web_page} -DICONS=${PROJECT_SOURCE_DIR}/data/icons
          -DSITE=${WOBBLEBOOM_WEB_OUTPUT} -P ${CMAKE_CURRENT_LIST_DIR}/site.cmake
  DEPENDS wobbleboom ${web_sprites} ${web_page_files} ${web_icons} ${CMAKE_CURRENT_LIST_DIR}/site.cmake
  VERBATIM)
add_custom_target(web_site ALL DEPENDS "${WOBBLEBOOM_WEB_OUTPUT}/sw.js")
