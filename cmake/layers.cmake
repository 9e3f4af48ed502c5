# Includes point down the layers only: a file in src/<folder> may include its own folder's
# headers and those of the folders listed for it, never one above. Runs at configure time
# (include) and as the test include_layers (cmake -P).
cmake_policy(SET CMP0057 NEW)
set(below_shell attract replay play screen base)
# A replay stands between the loops and the platform; each platform's half of keeping games is
# in src/replay/<platform>.
set(below_replay play screen base desktop web)
# The board proves games with the replay's rules; nothing of the game includes it.
set(below_board replay)
set(below_attract screen base)
set(below_play screen base)
set(below_screen base)
set(below_desktop base)
set(below_web base)
set(below_base "")

get_filename_component(layers_src "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)
file(GLOB_RECURSE layers_files "${layers_src}/*.h" "${layers_src}/*.cpp")
set(layers_wrong "")
foreach(file IN LISTS layers_files)
  file(RELATIVE_PATH relative "${layers_src}" "${file}")
  string(REGEX MATCH "^[^/]+" folder "${relative}")
  if(NOT DEFINED below_${folder})
    string(APPEND layers_wrong "\n  src/${relative}: src/${folder} has no place in cmake/layers.cmake")
    continue()
  endif()
  file(STRINGS "${file}" includes REGEX "^#include \"[^/\"]+/")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "\"([^/\"]+)/" _ "${line}")
    set(target "${CMAKE_MATCH_1}")
    if(NOT target STREQUAL folder AND NOT target IN_LIST below_${folder})
      string(APPEND layers_wrong "\n  src/${relative}: ${line} runs up from ${folder}")
    endif()
  endforeach()
endforeach()
if(layers_wrong)
  message(FATAL_ERROR "Includes that run up the layers:${layers_wrong}")
endif()
