/*
 * Null until setup assigns the display surface that drawing code shares.
 */
#include "base/screen.h"

SDL_Surface* screen = nullptr;
