#include <SDL.h>

#include <cstring>

#include "base/screen.h"

// The screen as the game drew it, for the browser tests to compare with the canvas: FNV-1a over
// each pixel's red, green and blue bytes, row by row.
extern "C" Uint32 web_screen_hash()
{
    Uint32 hash = 2166136261u;
    if (!screen)
        return hash;
    for (int y = 0; y < screen->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < screen->w; ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + x * screen->format->BytesPerPixel, screen->format->BytesPerPixel);
            Uint8 rgb[3];
            SDL_GetRGB(pixel, screen->format, &rgb[0], &rgb[1], &rgb[2]);
            for (Uint8 byte : rgb)
                hash = (hash ^ byte) * 16777619u;
        }
    }
    return hash;
}
