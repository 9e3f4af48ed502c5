/*
 * Draws or erases elements on the screen and collects the touched rectangles for one update.
 * show_sprite ties the steps together: element_rect rejects what is off screen, the draw or erase
 * follows, and add_dirty_rect records the clipped result.
 */
#include "screen/dirty_rects.h"

#include <cassert>

#include "base/screen.h"
#include "screen/held_draws.h"

SDL_Rect rects[MAX_RECTS];
int num_rects = 0;

void clear_dirty_rects() { num_rects = 0; }

void add_dirty_rect(SDL_Rect* rect)
{
    assert(num_rects >= 0 && num_rects <= MAX_RECTS);
    if (num_rects > MAX_RECTS - 1)
        return;
    // Worked in int, since the sums below could overflow the rectangle's 16-bit fields.
    int x = rect->x, y = rect->y, w = rect->w, h = rect->h;
    if (w == 0 || h == 0)
        return;
    if (x >= screen->w || y >= screen->h)
        return;
    // The part left of the screen comes off the width: x = -5, w = 20 becomes x = 0, w = 15.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w >= screen->w)
        w = screen->w - x;
    if (y + h >= screen->h)
        h = screen->h - y;
    if (w <= 0 || h <= 0)
        return;
    rect->x = static_cast<Sint16>(x);
    rect->y = static_cast<Sint16>(y);
    rect->w = static_cast<Uint16>(w);
    rect->h = static_cast<Uint16>(h);
    rects[num_rects++] = *rect;
}

void erase_rect(SDL_Rect* rect)
{
    fill(screen, rect, SDL_MapRGB(screen->format, bg_color.r, bg_color.g, bg_color.b));
}

bool element_rect(int x, int y, int w, int h, SDL_Rect& out)
{
    if (w <= 0 || h <= 0 || x >= SCREEN_W || y >= SCREEN_H || x + w <= 0 || y + h <= 0)
        return false;
    out.x = static_cast<Sint16>(x);
    out.y = static_cast<Sint16>(y);
    out.w = static_cast<Uint16>(w);
    out.h = static_cast<Uint16>(h);
    return true;
}

void show_sprite(SDL_Surface* sprite, int x, int y, int w, int h, bool show)
{
    SDL_Rect rect;
    if (!element_rect(x, y, w, h, rect))
        return;
    // The blit takes its size from the sprite and writes the clipped rectangle back into rect, so
    // w and h matter only for the test above and for erasing.
    if (show)
        blit(sprite, nullptr, screen, &rect);
    else
        erase_rect(&rect);
    add_dirty_rect(&rect);
}
