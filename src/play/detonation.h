#pragma once
#include <SDL.h>

// The burst from the pivot, 32 frames; 0 when it ran out, 1 on ESC, 2 on a quit request.
int detonate();
// True while the burst's frames run: a seek into them needs the burst's pictures from its start.
bool bursting();

// The colour of one speck, taken from its draws in order: fire at first, smoke at the end.
enum SpeckKind { SPECK_SMOKE, SPECK_RED_SPARK, SPECK_FLAME };
struct Speck {
    SpeckKind kind;
    Uint8 r, g, b, a;
};
Speck speck_color(int frame, int (*draw)());

// The surface the burst is built on, matched to the screen. Tests swap the maker to see the
// flash that stands in when none can be made; nullptr puts the real one back.
SDL_Surface* make_blast_surface();
void set_blast_surface_maker(SDL_Surface* (*maker)());
// Frame `frame` (0 to 31) of the burst on `blast`, shown with one flip; for benchmarks and tests.
// A null `blast` takes the frame's random draws and draws nothing.
void burst_frame(SDL_Surface* blast, int frame);
