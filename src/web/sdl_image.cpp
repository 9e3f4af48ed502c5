#include <SDL_image.h>
#include <emscripten.h>

#include "png_image.h"

SDL_Surface* IMG_Load_RW(SDL_RWops* source, int freesrc)
{
    SDL_Surface* surface = png_image_load(source);
    if (source && freesrc)
        SDL_RWclose(source);
    return surface;
}

SDL_Surface* IMG_Load(const char* file)
{
    // The game gives way to the browser before each picture: starting, it then blocks the page
    // for one picture at a time, not for all of them. Only where it can sleep: the node replay's
    // build has no ASYNCIFY.
    if (emscripten_has_asyncify())
        emscripten_sleep(0);
    return IMG_Load_RW(SDL_RWFromFile(file, "rb"), 1);
}
