/*
 * Blits two screen-sized surfaces, one with alpha and one without, onto each other once and throws
 * them away.
 */
#include "web/web_warm_up.h"

#include <SDL.h>

#include "base/screen.h"

void warm_up_screen_sized_blits()
{
    SDL_Surface* shown = SDL_CreateRGBSurface(0, SCREEN_W, SCREEN_H, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0);
    SDL_Surface* blended = SDL_CreateRGBSurface(0, SCREEN_W, SCREEN_H, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu,
                                                0xFF000000u);
    // Without both surfaces the blits are simply skipped; SDL_FreeSurface accepts the null one.
    if (shown && blended) {
        SDL_FillRect(blended, nullptr, 0);
        SDL_BlitSurface(shown, nullptr, blended, nullptr);
        SDL_BlitSurface(blended, nullptr, shown, nullptr);
    }
    SDL_FreeSurface(blended);
    SDL_FreeSurface(shown);
}
