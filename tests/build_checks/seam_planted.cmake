# cmake/web/seam.js's check on a copy of the tree it reads with one name planted at a time that
# contract.js does not hold: a hook the game calls, an export a test calls, a hook game.js gives.
# Each must stop it with its line; the untouched copy passes.
#   cmake -DROOT=<project> -DSCRATCH=<folder> -DNODE=<node> -P seam_planted.cmake
include("${CMAKE_CURRENT_LIST_DIR}/planted.cmake")
if(NOT NODE)
  message(FATAL_ERROR "node is not installed (Debian package nodejs)")
endif()

function(seam_case case file content expected)
  copy_for_case("${case}" "src;tests/web;bench/web;cmake/web/seam.js")
  if(NOT file STREQUAL "")
    file(APPEND "${SCRATCH}/${case}/${file}" "${content}")
  endif()
  expect_verdict("${case}" "${expected}" "${NODE}" "${SCRATCH}/${case}/cmake/web/seam.js" check "${SCRATCH}/${case}"
                 "${SCRATCH}/${case}/checked")
endfunction()

seam_case(untouched "" "" "")
seam_case(unknown-hook-called src/web/planted_hook.cpp "void planted() { EM_ASM({ Module.plantedHook(); }); }\n"
  "Module.name in src/web): plantedHook is used but not in contract.js")
seam_case(unknown-export-called tests/web/planted_test.js "page.Module._planted_export();\n"
  "(Module._name, callExport and ccall): planted_export is used but not in contract.js")
seam_case(unknown-hook-given src/web/page/game.js "\n[hooks.plantedGiven]: () => {},\n"
  "(hooks.name in game.js): plantedGiven is used but not in contract.js")
