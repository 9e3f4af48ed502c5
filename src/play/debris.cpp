#include "play/debris.h"

#include <cassert>

#include "base/screen.h"
#include "base/sprites.h"
#include "play/play_state.h"
#include "play/random.h"
#include "play/seesaw.h"
#include "screen/dirty_rects.h"
#include "screen/held_draws.h"

Particle particles[NUM_PARTICLES];
int wreck_timer = 0;

namespace {

constexpr int CHIP_LIFE = 32;
constexpr int CHIP_SIZE = 2;
constexpr int DEBRIS_SIZE = 3;

Particle* free_slot()
{
    for (Particle& p : particles)
        if (p.time == 0)
            return &p;
    return nullptr;
}

// The colour range narrows as the wreck runs down and ends dark blue.
Uint32 debris_color()
{
    // Debris lives exactly as long as the wreck. Only the benchmarks' field flies debris without
    // one, drawn in the last colour.
    assert(wreck_timer > 0);
    int t = wreck_timer > 0 ? wreck_timer : 1;
    int r1 = random_draw(), r2 = random_draw(), r3 = random_draw();
    if (!screen)
        return 0;
    return SDL_MapRGB(screen->format, static_cast<Uint8>(r1 % t), static_cast<Uint8>(r2 % t + 64),
                      static_cast<Uint8>(r3 % t + 128));
}

void draw_debris(const Particle& p, bool show)
{
    Uint32 colour = show ? debris_color() : 0;
    if (!screen)
        return;
    SDL_Rect rect;
    if (!element_rect(p.x, p.y, DEBRIS_SIZE, DEBRIS_SIZE, rect))
        return;
    if (show)
        fill(screen, &rect, colour);
    else
        erase_rect(&rect);
    add_dirty_rect(&rect);
}

// A chip shows a random 2 by 2 piece of the weight it came from, picked anew every frame.
void draw_chip(const Particle& p, bool show)
{
    SDL_Rect piece = {0, 0, CHIP_SIZE, CHIP_SIZE};
    if (show) {
        int r1 = random_draw(), r2 = random_draw();
        if (!screen)
            return;
        piece.x = static_cast<Sint16>(r1 % (sprite_w(IMG_BADDIE1) - 1));
        piece.y = static_cast<Sint16>(r2 % (sprite_h(IMG_BADDIE1) - 1));
    }
    SDL_Rect rect;
    if (!element_rect(p.x, p.y, CHIP_SIZE, CHIP_SIZE, rect))
        return;
    if (show)
        blit(images[IMG_BADDIE1], &piece, screen, &rect);
    else
        erase_rect(&rect);
    add_dirty_rect(&rect);
}

void bounce(Particle& p)
{
    int line = plank_y(p.x);
    if (p.y >= line) {
        p.y = line;
        p.yv = -p.yv;
    }
}

}  // namespace

void spawn_particle(int x1, int y1, int x2, int y2, int kind)
{
    Particle* p = free_slot();
    if (!p)
        return;
    p->time = kind == PARTICLE_DEBRIS ? WRECK_FRAMES : CHIP_LIFE;
    p->kind = kind;
    int r1 = random_draw(), r2 = random_draw(), r3 = random_draw(), r4 = random_draw();
    p->x = x1 + r1 % (x2 - x1);
    p->y = y1 + r2 % (y2 - y1);
    p->xv = r3 % 9 - 4;
    p->yv = r4 % 15 - 10;
}

void wreck_cannon(int x)
{
    int wc = sprite_w(IMG_CANNON), ww = sprite_w(IMG_WHEEL1);
    int left = x + SCREEN_CENTRE - wc / 2 - ww;
    // The debris starts on the plank line under the cannon's centre and just below it.
    int top = plank_y(x + SCREEN_CENTRE);
    int width = wc + 2 * ww;
    int height = sprite_h(IMG_WHEEL1) + sprite_h(IMG_CANNON) / 2;
    for (int i = 0; i < NUM_PARTICLES; ++i) {
        if (i % 2 == 0)
            particles[i].time = 0;
        spawn_particle(left, top, left + width, top + height, PARTICLE_DEBRIS);
    }
    wreck_timer = WRECK_FRAMES;
}

bool count_down_wreck()
{
    if (wreck_timer == 0)
        return false;
    --wreck_timer;
    return wreck_timer == 0;
}

void move_particles(int frame_count)
{
    for (Particle& p : particles) {
        if (p.time == 0)
            continue;
        --p.time;
        p.x += p.xv;
        p.y += p.yv;
        if (frame_count % 3 == 0)
            ++p.yv;
        bounce(p);
    }
}

void draw_particles(bool show)
{
    // The random draws of the draw pass happen for every live piece, seen or not.
    for (const Particle& p : particles) {
        if (p.time == 0)
            continue;
        if (p.kind == PARTICLE_DEBRIS)
            draw_debris(p, show);
        else
            draw_chip(p, show);
    }
}

void clear_particles()
{
    for (Particle& p : particles)
        p.time = 0;
    wreck_timer = 0;
}
