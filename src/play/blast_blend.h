#pragma once
#include <SDL.h>

// Every burst frame lays its blast surface, alpha pixel by pixel, over the whole screen. Where
// SDL has no MMX loop for it (the browser's build), that one blit is the dearest part of the
// frame. This gives SDL's pixels in a loop the compiler vectorises: the blend is checked once
// for each pair of formats against SDL's own blit of every alpha over sample colours, and where
// they differ (another SDL 1.2, other formats), SDL blits it.

// Does what SDL_BlitSurface(blast, nullptr, screen, nullptr) does, what the screen's draws
// held (held_draws.h) drawn first.
void lay_blast(SDL_Surface* blast);
// For tests: true has SDL blit every blast; whether the last one was laid without SDL.
void use_sdl_blit_for_blast(bool on);
bool blast_laid_directly();
