#pragma once
#include <SDL.h>

struct Rgb8 {
    int r, g, b;
    bool operator==(const Rgb8& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb8& o) const { return !(*this == o); }
};

// The colour of one pixel of a surface of 16, 24 or 32 bits, as SDL reads it back.
Rgb8 surface_pixel(SDL_Surface* surface, int x, int y);
