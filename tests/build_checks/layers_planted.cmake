# cmake/layers.cmake on a copy of src/ with one break planted at a time: an include that runs up,
# a folder the list does not name. Each must stop it with its line; the untouched copy passes.
#   cmake -DROOT=<project> -DSCRATCH=<folder> -P layers_planted.cmake
include("${CMAKE_CURRENT_LIST_DIR}/planted.cmake")

function(layers_case case file content expected)
  copy_for_case("${case}" "src;cmake/layers.cmake")
  if(NOT file STREQUAL "")
    file(WRITE "${SCRATCH}/${case}/src/${file}" "${content}")
  endif()
  expect_verdict("${case}" "${expected}" "${CMAKE_COMMAND}" -P "${SCRATCH}/${case}/cmake/layers.cmake")
endfunction()

layers_case(untouched "" "" "")
layers_case(base-includes-play base/planted.h "#include \"play/play_state.h\"\n"
  "src/base/planted.h: #include \"play/play_state.h\" runs up from base")
layers_case(screen-includes-shell screen/planted.cpp "#include \"screen/text.h\"\n#include \"shell/startup.h\"\n"
  "src/screen/planted.cpp: #include \"shell/startup.h\" runs up from screen")
layers_case(unlisted-folder planted/planted.cpp "#include \"base/screen.h\"\n"
  "src/planted/planted.cpp: src/planted has no place in cmake/layers.cmake")
