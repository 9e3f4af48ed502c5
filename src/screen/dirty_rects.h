#pragma once
#include <SDL.h>

#include "base/rect_merge.h"

// The rectangles changed in the frame being built, shown by one update at the frame's end.
extern SDL_Rect rects[MAX_RECTS];
extern int num_rects;
// Empties the list, as each play frame starts and once the whole screen has been shown.
void clear_dirty_rects();

struct Rgb {
    Uint8 r, g, b;
};
// The play field's background colour; owned by draw_backdrop (backdrop.cpp).
extern Rgb bg_color;

// Clips the rectangle to the screen in place and appends it; a full list or an off-screen
// rectangle is dropped.
void add_dirty_rect(SDL_Rect* rect);

// Fills the rectangle with the background colour; records nothing.
void erase_rect(SDL_Rect* rect);

// Builds the SDL_Rect of an element at (x, y), or returns false when no pixel of it lies on the
// screen: far-off elements are skipped, so nothing wraps in the rectangle's 16-bit fields.
bool element_rect(int x, int y, int w, int h, SDL_Rect& out);

// An element routine's work on one rectangle: blit the sprite (or erase), then record what was
// touched.
void show_sprite(SDL_Surface* sprite, int x, int y, int w, int h, bool show);
