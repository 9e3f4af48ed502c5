# Puts the page beside the game in the site folder, then writes sw.js, the service worker that
# keeps this build for play offline, named by a hash of every file of the site.
# Usage: cmake -DPAGE=src/web/page -DICONS=data/icons -DPAD_LAYOUT=src/base/pad_layout.json -DSITE=<site>
#   [-DBOARD=<address>] -P site.cmake
# With -DONLY_SERVICE_WORKER=ON it only writes sw.js again for the files the site holds (and
# needs neither ICONS nor PAD_LAYOUT).
foreach(var PAGE SITE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "site.cmake: ${var} is not set")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/replace.cmake")

if(NOT ONLY_SERVICE_WORKER)
  # The style sheet goes inside index.html: one request less before the first paint.
  file(READ "${PAGE}/index.html" html)
  file(READ "${PAGE}/page.css" css)
  replace_once(html "<link rel=\"stylesheet\" href=\"page.css\">" "<style>\n${css}</style>")
  file(WRITE "${SITE}/index.html.new" "${html}")
  file(COPY_FILE "${SITE}/index.html.new" "${SITE}/index.html" ONLY_IF_DIFFERENT)
  file(REMOVE "${SITE}/index.html.new" "${SITE}/page.css")
  # Every other file of the page as it is, found as page.cmake finds them (its dependencies); the
  # service worker's template becomes sw.js below.
  # The pad layout the desktop shares goes inside gamepad.js.
  if(NOT DEFINED PAD_LAYOUT)
    message(FATAL_ERROR "site.cmake: PAD_LAYOUT is not set")
  endif()
  file(READ "${PAGE}/gamepad.js" gamepad)
  file(READ "${PAD_LAYOUT}" pad_layout)
  string(STRIP "${pad_layout}" pad_layout)
  replace_once(gamepad "/* PAD_LAYOUT_JSON */ null" "${pad_layout}")
  file(WRITE "${SITE}/gamepad.js.new" "${gamepad}")
  file(COPY_FILE "${SITE}/gamepad.js.new" "${SITE}/gamepad.js" ONLY_IF_DIFFERENT)
  file(REMOVE "${SITE}/gamepad.js.new")
  file(GLOB names RELATIVE "${PAGE}" "${PAGE}/*")
  list(REMOVE_ITEM names index.html page.css service-worker.js gamepad.js)
  foreach(name IN LISTS names)
    file(COPY_FILE "${PAGE}/${name}" "${SITE}/${name}" ONLY_IF_DIFFERENT)
  endforeach()
  # Where send.js finds the board: an empty address is the site's own origin.
  file(WRITE "${SITE}/board.json.new" "{\"board\": \"${BOARD}\"}\n")
  file(COPY_FILE "${SITE}/board.json.new" "${SITE}/board.json" ONLY_IF_DIFFERENT)
  file(REMOVE "${SITE}/board.json.new")
  file(MAKE_DIRECTORY "${SITE}/icons")
  foreach(size 192 512)
    file(COPY_FILE "${ICONS}/${size}x${size}/wobbleboom.png" "${SITE}/icons/${size}.png" ONLY_IF_DIFFERENT)
  endforeach()
endif()

file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(listing "")
set(quoted "'./'")
foreach(name IN LISTS files)
  file(SHA256 "${SITE}/${name}" sum)
  string(APPEND listing "${sum}  ${name}\n")
  string(APPEND quoted ", '${name}'")
endforeach()
string(SHA256 build "${listing}")
string(SUBSTRING "${build}" 0 16 build)
file(READ "${PAGE}/service-worker.js" service_worker)
replace_once(service_worker "@BUILD@" "${build}")
replace_once(service_worker "@FILES@" "${quoted}")
file(WRITE "${SITE}/sw.js" "${service_worker}")
