/*
 * Reads a pixel straight from surface memory and lets SDL_GetRGB widen it to 8-bit channels;
 * nothing checks x and y, so callers must stay within the surface.
 */
#include "harness/surface_pixel.h"

Rgb8 surface_pixel(SDL_Surface* surface, int x, int y)
{
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch +
                     x * surface->format->BytesPerPixel;
    Uint32 value = 0;
    switch (surface->format->BytesPerPixel) {
    case 2:
        value = *reinterpret_cast<const Uint16*>(p);
        break;
    case 4:
        value = *reinterpret_cast<const Uint32*>(p);
        break;
    default:
        // Three-byte pixels are put together with the lowest byte first.
        value = static_cast<Uint32>(p[0] | p[1] << 8 | p[2] << 16);
        break;
    }
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return {r, g, b};
}
