#include <SDL_image.h>

#include "png_image.h"

SDL_Surface* IMG_Load_RW(SDL_RWops* source, int freesrc)
{
    SDL_Surface* surface = png_image_load(source);
    if (source && freesrc)
        SDL_RWclose(source);
    return surface;
}

SDL_Surface* IMG_Load(const char* file) { return IMG_Load_RW(SDL_RWFromFile(file, "rb"), 1); }
