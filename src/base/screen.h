#pragma once
#include <SDL.h>

// The display surface, 640 by 480, owned by SDL; set once by setup (shell/startup.cpp). Null
// while a game plays without pictures (a replay proved): the rules then run, and take every
// random draw the pictures take, but nothing is drawn or shown.
extern SDL_Surface* screen;

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;
// The column every position of the play field is measured from.
constexpr int SCREEN_CENTRE = SCREEN_W / 2;
