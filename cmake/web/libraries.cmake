# The libraries of the browser build, compiled to WebAssembly from Debian's source packages
enable_language(C)
# (scripts/web-sources unpacks them into WOBBLEBOOM_WEB_SOURCES). Their own warnings are not ours.
set(WOBBLEBOOM_WEB_SOURCES "${PROJECT_SOURCE_DIR}/build/web-sources/src" CACHE PATH
    "Folder holding the unpacked Debian sources of SDL 1.2, SDL_mixer 1.2, libpng and zlib")

function(web_source_dir var pattern)
  file(GLOB found LIST_DIRECTORIES true "${WOBBLEBOOM_WEB_SOURCES}/${pattern}")
  list(FILTER found EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
  if(NOT found)
    message(FATAL_ERROR "No ${pattern} in ${WOBBLEBOOM_WEB_SOURCES}: run scripts/web-sources")
  endif()
  list(GET found 0 dir)
  set(${var} "${dir}" PARENT_SCOPE)
endfunction()
web_source_dir(ZLIB_DIR "zlib-*")
web_source_dir(PNG_DIR "libpng1.6-*")
web_source_dir(SDL_DIR "libsdl1.2-*")
web_source_dir(MIXER_DIR "sdl-mixer1.2-*")
set(third_party_options -w -O2)

file(GLOB zlib_sources "${ZLIB_DIR}/*.c")
list(FILTER zlib_sources EXCLUDE REGEX "/(gzclose|gzlib|gzread|gzwrite)\\.c$")
add_library(web_zlib STATIC ${zlib_sources})
target_include_directories(web_zlib PUBLIC "${ZLIB_DIR}")
target_compile_options(web_zlib PRIVATE ${third_party_options})

set(png_generated "${CMAKE_CURRENT_BINARY_DIR}/web-png")
configure_file("${PNG_DIR}/scripts/pnglibconf.h.prebuilt" "${png_generated}/pnglibconf.h" COPYONLY)
set(png_names png pngerror pngget pngmem pngread pngrio pngrtran pngrutil pngset pngtrans)
list(TRANSFORM png_names PREPEND "${PNG_DIR}/" OUTPUT_VARIABLE png_sources)
list(TRANSFORM png_sources APPEND ".c")
add_library(web_png STATIC ${png_sources})
target_include_directories(web_png PUBLIC "${PNG_DIR}" "${png_generated}")
target_compile_definitions(web_png PRIVATE PNG_ARM_NEON_OPT=0)
target_compile_options(web_png PRIVATE ${third_party_options})
target_link_libraries(web_png PUBLIC web_zlib)

# SDL's public headers, with the browser's configuration in place of the generic one.
set(sdl_include "${CMAKE_CURRENT_BINARY_DIR}/web-sdl/include")
file(GLOB sdl_headers "${SDL_DIR}/include/*.h")
# Copying SDL's generic SDL_config.h over ours would date it anew at every configure and rebuild all.
list(FILTER sdl_headers EXCLUDE REGEX "/SDL_config\\.h$")
file(COPY ${sdl_headers} DESTINATION "${sdl_include}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/SDL_config.h" "${sdl_include}/SDL_config.h" COPYONLY)
# The browser shows the game as a 24-bit desktop would: a 32-bit display, which SDL_ANYFORMAT
# takes in place of the 16 bits the game asks for. The dummy driver otherwise offers any depth.
set(sdl_video "${CMAKE_CURRENT_BINARY_DIR}/web-sdl/SDL_nullvideo.c")
include("${CMAKE_CURRENT_LIST_DIR}/replace.cmake")
file(READ "${SDL_DIR}/src/video/dummy/SDL_nullvideo.c" null_video)
replace_once(null_video "vformat->BitsPerPixel = 8;" "vformat->BitsPerPixel = 32;")
replace_once(null_video "vformat->BytesPerPixel = 1;" "vformat->BytesPerPixel = 4;")
replace_once(null_video "return (SDL_Rect **) -1;" "return format->BitsPerPixel == 32 ? (SDL_Rect **) -1 : NULL;")
file(WRITE "${sdl_video}.in" "${null_video}")
configure_file("${sdl_video}.in" "${sdl_video}" COPYONLY)
file(GLOB sdl_sources
  "${SDL_DIR}/src/*.c" "${SDL_DIR}/src/audio/*.c" "${SDL_DIR}/src/audio/dummy/*.c"
  "${SDL_DIR}/src/cdrom/*.c" "${SDL_DIR}/src/cdrom/dummy/*.c" "${SDL_DIR}/src/cpuinfo/*.c"
  "${SDL_DIR}/src/events/*.c" "${SDL_DIR}/src/file/*.c" "${SDL_DIR}/src/joystick/*.c"
  "${SDL_DIR}/src/joystick/dummy/*.c" "${SDL_DIR}/src/loadso/dummy/*.c" "${SDL_DIR}/src/stdlib/*.c"
  "${SDL_DIR}/src/thread/*.c" "${SDL_DIR}/src/thread/generic/*.c" "${SDL_DIR}/src/timer/*.c"
  "${SDL_DIR}/src/timer/dummy/*.c" "${SDL_DIR}/src/video/*.c" "${SDL_DIR}/src/video/dummy/*.c")
list(FILTER sdl_sources EXCLUDE REGEX "(_MMX|_MMX_VC|_m68k|_mmx)\\.c$|/SDL_nullvideo\\.c$")
add_library(web_sdl STATIC ${sdl_sources} "${sdl_video}")
target_include_directories(web_sdl PUBLIC "${sdl_include}")
target_include_directories(web_sdl PRIVATE "${SDL_DIR}/src" "${SDL_DIR}/src/video/dummy")
target_compile_options(web_sdl PRIVATE ${third_party_options})

# The mixer with no music formats: the game opens the audio device and plays nothing.
add_library(web_sdl_mixer STATIC
  "${MIXER_DIR}/mixer.c" "${MIXER_DIR}/music.c" "${MIXER_DIR}/effect_position.c"
  "${MIXER_DIR}/effect_stereoreverse.c" "${MIXER_DIR}/effects_internal.c"
  "${MIXER_DIR}/load_aiff.c" "${MIXER_DIR}/load_voc.c")
target_include_directories(web_sdl_mixer PUBLIC "${MIXER_DIR}")
target_compile_options(web_sdl_mixer PRIVATE ${third_party_options})
target_link_libraries(web_sdl_mixer PUBLIC web_sdl)
