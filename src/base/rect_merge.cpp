/*
 * Reduces rectangles to disjoint bounding boxes by adding one input at a time to a list that is
 * already disjoint.
 */
#include "base/rect_merge.h"

namespace {

bool overlap(const SDL_Rect& a, const SDL_Rect& b)
{
    // Strict comparisons: boxes that only share an edge, such as x 0 to 10 and x 10 to 20, stay
    // separate.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

SDL_Rect bounding(const SDL_Rect& a, const SDL_Rect& b)
{
    int x = a.x < b.x ? a.x : b.x, y = a.y < b.y ? a.y : b.y;
    int right = a.x + a.w > b.x + b.w ? a.x + a.w : b.x + b.w;
    int bottom = a.y + a.h > b.y + b.h ? a.y + a.h : b.y + b.h;
    return {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(right - x),
            static_cast<Uint16>(bottom - y)};
}

}  // namespace

int merge_overlapping(const SDL_Rect* in, int count, SDL_Rect* out)
{
    int n = 0;
    for (int i = 0; i < count; ++i) {
        SDL_Rect r = in[i];
        // A grown box may now overlap one already passed: look again from the start.
        for (int j = 0; j < n;) {
            if (overlap(r, out[j])) {
                r = bounding(r, out[j]);
                // The last kept box fills the gap, so input order is lost. Each merge shortens the
                // list, so the restarts come to an end.
                out[j] = out[--n];
                j = 0;
            } else {
                ++j;
            }
        }
        out[n++] = r;
    }
    return n;
}

RectList MergedRects::of(SDL_Rect* rects, int count)
{
    if (count > MAX_RECTS)
        return {rects, count};
    return {merged_, merge_overlapping(rects, count, merged_)};
}
