#pragma once
#include <SDL.h>

// Paints the background colour and the pivot stack (fuse, crate, axis), makes the colour the
// background of the play field, shows the whole screen and empties the dirty list.
void draw_backdrop(Uint8 red, Uint8 green, Uint8 blue);
// The same picture on `onto` alone: nothing shown, nothing else changed.
void paint_backdrop(SDL_Surface* onto, Uint8 red, Uint8 green, Uint8 blue);
