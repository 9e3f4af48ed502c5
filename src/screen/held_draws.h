#pragma once
#include <SDL.h>

// The game's blits and fills, as SDL_BlitSurface and SDL_FillRect do them, rectangles written
// back alike. While a HeldDraws stands (a seek drawing frames no one sees), those onto the screen
// from a sprite, and the fills of it, wait in a list instead, and a fill drops what waits wholly
// under it: every blit and fill is per pixel, so each pixel ends as it would have, and most of a
// frame's sprites, erased in the next, are never drawn at all.
int blit(SDL_Surface* from, SDL_Rect* part, SDL_Surface* onto, SDL_Rect* at);
int fill(SDL_Surface* onto, SDL_Rect* rect, Uint32 colour);

// Draws what waits, in its order. Anything that reads the screen's pixels calls it first (a blit
// from the screen does so itself).
void draw_held();

class HeldDraws {
public:
    HeldDraws();
    ~HeldDraws();  // draws what waits
    HeldDraws(const HeldDraws&) = delete;
    HeldDraws& operator=(const HeldDraws&) = delete;
    // Draws what waits, and from now on draws at once.
    void release();

private:
    bool holding_ = true;
};
