#pragma once
#include <SDL.h>

// The rectangle at (x, y), w by h, in SDL_Rect's narrower fields.
inline SDL_Rect rect_of(int x, int y, int w, int h)
{
    return SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
}

// The most rectangles a frame records: the dirty list's room.
constexpr int MAX_RECTS = 512;

// Writes the rectangles to out (room for count) with every group of overlapping ones replaced
// by their bounding box, repeated until no two overlap; returns how many it wrote. Every pixel
// of the input is in the output.
int merge_overlapping(const SDL_Rect* in, int count, SDL_Rect* out);

struct RectList {
    SDL_Rect* rects;
    int count;
};

// What a platform shows of one update: an element's erased and drawn rectangles mostly overlap,
// so they go merged; a list longer than the dirty list's room goes as it came.
class MergedRects {
public:
    // Valid until the next call.
    RectList of(SDL_Rect* rects, int count);

private:
    SDL_Rect merged_[MAX_RECTS];
};
