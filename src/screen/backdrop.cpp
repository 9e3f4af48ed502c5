/*
 * Paints the play field's fixed picture and records its colour in bg_color, which erase_rect later
 * fills with, so erased places match the backdrop.
 */
#include "screen/backdrop.h"

#include "base/platform.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "screen/dirty_rects.h"
#include "screen/held_draws.h"

Rgb bg_color = {0, 0, 0};

namespace {

void blit_at(SDL_Surface* onto, ImageId id, int x, int y)
{
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    blit(images[id], nullptr, onto, &at);
}

}  // namespace

void paint_backdrop(SDL_Surface* onto, Uint8 red, Uint8 green, Uint8 blue)
{
    fill(onto, nullptr, SDL_MapRGB(onto->format, red, green, blue));
    blit_at(onto, IMG_FUSE, SCREEN_CENTRE - sprite_w(IMG_FUSE) / 2, SCREEN_H - sprite_h(IMG_FUSE));
    blit_at(onto, IMG_TNT, SCREEN_CENTRE - sprite_w(IMG_TNT) / 2, SCREEN_H - sprite_h(IMG_TNT));
    // The axis stands on top of the crate, so its y subtracts both heights; the fuse and crate
    // share the bottom edge.
    blit_at(onto, IMG_AXIS, SCREEN_CENTRE - sprite_w(IMG_AXIS) / 2, SCREEN_H - sprite_h(IMG_TNT) - sprite_h(IMG_AXIS));
}

void draw_backdrop(Uint8 red, Uint8 green, Uint8 blue)
{
    // Set before the screen test, so the colour is kept even when there is no screen to paint.
    bg_color = {red, green, blue};
    if (!screen)
        return;
    paint_backdrop(screen, red, green, blue);
    platform().flip(screen);
    clear_dirty_rects();
}
