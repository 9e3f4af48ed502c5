#pragma once
// The browser build's image loading: PNG only, read with libpng (png_image.cpp), giving the same
// surfaces as the desktop's SDL_image.
#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

SDL_Surface* IMG_Load(const char* file);
SDL_Surface* IMG_Load_RW(SDL_RWops* source, int freesrc);
#define IMG_GetError SDL_GetError

#ifdef __cplusplus
}
#endif
