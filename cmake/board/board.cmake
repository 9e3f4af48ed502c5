# wobbleboom-board, the world's board: a program of its own beside the game, linked with the
# game's rules (it proves every game sent by playing it back). Desktop builds only.
# Built where its libraries are (scripts/packages.sh's BOARD_PACKAGES); scripts/test asks for it
# with -DWOBBLEBOOM_BOARD=ON, so a machine without them fails there rather than skip its tests.
pkg_check_modules(BOARD QUIET IMPORTED_TARGET cpp-httplib sqlite3 libpq libcrypto zlib)
option(WOBBLEBOOM_BOARD "Build wobbleboom-board, the world's board" ${BOARD_FOUND})
if(NOT WOBBLEBOOM_BOARD)
  return()
endif()
if(NOT BOARD_FOUND)
  pkg_check_modules(BOARD REQUIRED IMPORTED_TARGET cpp-httplib sqlite3 libpq libcrypto zlib)
endif()

file(GLOB BOARD_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/board/*.cpp)
list(REMOVE_ITEM BOARD_SOURCES ${PROJECT_SOURCE_DIR}/src/board/main.cpp)
# The board's page and the site's table of types travel inside the program.
file(GLOB BOARD_PAGE CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/board/page/*)
set(BOARD_EMBEDDED ${PROJECT_SOURCE_DIR}/scripts/web-types.json ${BOARD_PAGE})
string(REPLACE ";" "|" board_embedded_arg "${BOARD_EMBEDDED}")
set(board_files ${CMAKE_CURRENT_BINARY_DIR}/board_files.cpp)
add_custom_command(OUTPUT ${board_files}
  COMMAND ${CMAKE_COMMAND} "-DFILES=${board_embedded_arg}" -DOUTPUT=${board_files}
          -P ${PROJECT_SOURCE_DIR}/cmake/board/embed.cmake
  DEPENDS ${BOARD_EMBEDDED} ${PROJECT_SOURCE_DIR}/cmake/board/embed.cmake
  COMMENT "Building the board's page into the program"
  VERBATIM)

add_library(board_core STATIC ${BOARD_SOURCES} ${board_files})
target_include_directories(board_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(board_core PUBLIC wobbleboom_core PkgConfig::BOARD)
add_executable(wobbleboom-board ${PROJECT_SOURCE_DIR}/src/board/main.cpp)
target_link_libraries(wobbleboom-board PRIVATE board_core)
