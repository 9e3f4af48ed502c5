#pragma once
#include <SDL.h>

// Paints the background colour and the pivot stack (fuse, crate, axis), makes the colour the
// background of the play field, shows the whole screen and empties the dirty list.
void draw_backdrop(Uint8 red, Uint8 green, Uint8 blue);
