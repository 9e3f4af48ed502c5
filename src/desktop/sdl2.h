#pragma once
#include <SDL.h>

// Whether the SDL 1.2 this process runs with is sdl12-compat (SDL 1.2's interface built on
// SDL 2) rather than classic SDL 1.2. The game and the tests ask here.
bool on_sdl12_compat();

// SDL 2's own numbers and records, for the calls below: SDL 1.2's headers have none of them.
constexpr Uint32 SDL2_INIT_JOYSTICK = 0x200;
constexpr Uint32 SDL2_INIT_GAMECONTROLLER = 0x2000;
constexpr int SDL2_JOYSTICK_TYPE_UNKNOWN = 0;
constexpr int SDL2_JOYSTICK_TYPE_GAMECONTROLLER = 1;
constexpr int SDL2_CONTROLLER_BUTTON_A = 0;
constexpr int SDL2_CONTROLLER_BUTTON_BACK = 4;
constexpr int SDL2_CONTROLLER_BUTTON_START = 6;
constexpr int SDL2_CONTROLLER_BUTTON_DPAD_UP = 11;
constexpr int SDL2_CONTROLLER_BUTTON_DPAD_DOWN = 12;
constexpr int SDL2_CONTROLLER_BUTTON_DPAD_LEFT = 13;
constexpr int SDL2_CONTROLLER_BUTTON_DPAD_RIGHT = 14;
constexpr int SDL2_CONTROLLER_BUTTONS = 15;
struct Sdl2Rect {
    int x, y, w, h;
};

// A function of the SDL 2 that sdl12-compat loads as it is loaded itself, for what SDL 1.2's
// interface cannot ask; nullptr under classic SDL 1.2.
void* sdl2_symbol(const char* name);
template <typename Function>
Function sdl2_function(const char* name)
{
    return reinterpret_cast<Function>(sdl2_symbol(name));
}
