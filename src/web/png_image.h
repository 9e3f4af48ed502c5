#pragma once
#include <SDL.h>

// Reads a PNG into a new surface as the desktop's SDL_image does: palette pictures keep their
// palette (one fully transparent entry becomes the colour key, any other transparency expands
// to RGBA), grey becomes a grey palette, 16-bit channels are cut to 8, RGB(A) bytes in file
// order. Returns nullptr with SDL's error set when the source is not a readable PNG.
SDL_Surface* png_image_load(SDL_RWops* source);
