#pragma once
#include <SDL.h>

#include "desktop/sdl2.h"
#include "pad_layout.h"

// Which button numbers mean fire, start and back, and which are the d-pad's. sdl12-compat with
// SDL 2's game-controller database numbers every known pad alike, as SDL 2 numbers a controller's
// buttons; classic SDL 1.2 reports raw numbers that differ from pad to pad, so only button 0,
// hat 0 and axis 0 mean anything there.
struct PadLayout {
    int fire;
    int start;  // -1: none
    int back;
    int dpad_left;
    int dpad_right;
    int dpad_up;  // UP and DOWN, the replay viewer's seeks
    int dpad_down;
};
constexpr PadLayout RAW_PAD = {0, -1, -1, -1, -1, -1, -1};
constexpr PadLayout GAME_CONTROLLER_PAD = {SDL2_CONTROLLER_BUTTON_A,         SDL2_CONTROLLER_BUTTON_START,
                                           SDL2_CONTROLLER_BUTTON_BACK,      SDL2_CONTROLLER_BUTTON_DPAD_LEFT,
                                           SDL2_CONTROLLER_BUTTON_DPAD_RIGHT, SDL2_CONTROLLER_BUTTON_DPAD_UP,
                                           SDL2_CONTROLLER_BUTTON_DPAD_DOWN};


// What one pad's steering inputs say: -1 left, 0 nothing, 1 right.
struct PadState {
    int stick = 0;
    int hat = 0;
    int dpad = 0;
    int held = 0;  // the arrow key now held down for this pad
};

struct KeyChange {
    SDLKey key;
    bool down;
};
constexpr int MAX_KEY_CHANGES = 2;

// The key presses and releases one joystick event means (a direction change releases one
// arrow and presses the other); returns how many were written into `out`.
int map_pad_event(const PadLayout& layout, PadState& pad, const SDL_Event& event,
                  KeyChange (&out)[MAX_KEY_CHANGES]);

// Why a joystick with these counts cannot serve as a pad, or nullptr when it can.
const char* pad_fault(int axes, int hats, int buttons);
