# The game controller's layout, stated once in src/base/pad_layout.json for the desktop and the
# page: here it becomes the desktop's pad_layout.h; cmake/web/site.cmake writes it into the
# page's gamepad.js. The stick's points are on SDL's scale (stickTravel each way); the keys are
# what each of the pad's roles presses.
set(pad_layout_json "${PROJECT_SOURCE_DIR}/src/base/pad_layout.json")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${pad_layout_json}")
file(READ "${pad_layout_json}" pad_layout)
string(JSON pad_travel GET "${pad_layout}" stickTravel)
string(JSON pad_press GET "${pad_layout}" stickPressAt)
string(JSON pad_release GET "${pad_layout}" stickReleaseAt)
if(NOT pad_travel EQUAL 32768 OR pad_press GREATER pad_travel OR pad_release GREATER pad_press)
  message(FATAL_ERROR "pad_layout.json: the stick's points (${pad_release}, ${pad_press}) are not within its travel ${pad_travel} on SDL's scale")
endif()
set(pad_keys "")
foreach(role fire start back left right up down)
  string(JSON key GET "${pad_layout}" keys ${role})
  string(TOUPPER "${role}" role)
  string(APPEND pad_keys "constexpr SDLKey PAD_${role}_KEY = ${key};\n")
endforeach()
set(pad_layout_dir "${PROJECT_BINARY_DIR}/pad_layout")
file(CONFIGURE OUTPUT "${pad_layout_dir}/pad_layout.h" CONTENT "#pragma once
// Written by cmake/pad_layout.cmake from src/base/pad_layout.json, the layout the page shares.
#include <SDL.h>

// The stick steers once pushed to STICK_PRESS and lets go only back inside STICK_RELEASE, so a
// stick resting near one mark does not press and release over and over.
constexpr int STICK_PRESS = ${pad_press};
constexpr int STICK_RELEASE = ${pad_release};
${pad_keys}" @ONLY)
