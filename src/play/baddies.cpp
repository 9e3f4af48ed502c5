#include "play/baddies.h"

#include <cassert>

#include "base/screen.h"
#include "base/sprites.h"
#include "play/cannon.h"
#include "play/debris.h"
#include "play/progress.h"
#include "play/random.h"
#include "play/seesaw.h"
#include "screen/dirty_rects.h"

Baddie baddies[NUM_BADDIES];

namespace {

constexpr int CHIPS_PER_HIT = 10;

// Left nine from the left edge inwards, right nine mirrored about the centre; the middle is empty.
int hook_x(int i) { return i < 9 ? 24 * i + 54 : 778 - 24 * i; }

bool in_drop_period(int frame_count)
{
    // Past level 20 the period would be 0 or negative, and the fall speed past its table.
    assert(level >= 1 && level <= MAX_LEVEL);
    return frame_count % (21 - level) == 0;
}

int fall_speed() { return level / 3 + 1; }

void fall(Baddie& b)
{
    if (b.falling)
        b.y += fall_speed();
    if (b.y >= plank_y(b.x)) {
        b.falling = 0;
        b.landed = 1;
    }
}

bool touches_bullet(const PlayState& state, const Baddie& b)
{
    int wb = sprite_w(IMG_BULLET), hb = sprite_h(IMG_BULLET);
    int wd = sprite_w(IMG_BADDIE1), hd = sprite_h(IMG_BADDIE1);
    int bx = state.bullet_x - wb / 2 + SCREEN_CENTRE;
    int by = state.bullet_y;
    return bx + wb >= b.x && b.x + wd >= bx && by + hb >= b.y && b.y + hd >= by;
}

void shoot(PlayState& state, Baddie& b)
{
    state.bullet_active = false;
    b.active = 0;
    int wd = sprite_w(IMG_BADDIE1), hd = sprite_h(IMG_BADDIE1);
    for (int k = 0; k < CHIPS_PER_HIT; ++k)
        spawn_particle(b.x, b.y, b.x + wd, b.y + hd, PARTICLE_CHIP);
    score_points(level);
}

}  // namespace

void reset_baddies(bool clear_landed)
{
    for (int i = 0; i < NUM_BADDIES; ++i) {
        Baddie& b = baddies[i];
        b.active = 1;
        b.falling = 0;
        // The row hangs directly below the status line.
        b.y = sprite_h(IMG_LETTERS);
        if (clear_landed)
            b.landed = 0;
        b.x = hook_x(i);
    }
}

void schedule_drop(int frame_count)
{
    if (!in_drop_period(frame_count))
        return;
    // One pick per period; a pick on a weight that is not hanging is simply lost.
    Baddie& b = baddies[random_draw() % NUM_BADDIES];
    if (b.active && !b.landed && !b.falling)
        b.falling = 1;
}

BaddieCounts step_baddies(PlayState& state)
{
    BaddieCounts counts = {0, 0};
    for (Baddie& b : baddies) {
        if (!b.active)
            continue;
        if (b.landed) {
            ++counts.landed;
            continue;
        }
        ++counts.up;
        fall(b);
        if (state.bullet_active && touches_bullet(state, b))
            shoot(state, b);
        // A weight shot or landed in this very step can still crush the cannon.
        cannon_hit_test(b.x, b.y);
    }
    return counts;
}

void draw_baddies(bool show)
{
    int wd = sprite_w(IMG_BADDIE1), hd = sprite_h(IMG_BADDIE1);
    for (const Baddie& b : baddies) {
        if (!b.active)
            continue;
        // A landed weight rides the plank's current slope.
        int y = b.landed ? plank_y(b.x) : b.y;
        show_sprite(images[IMG_BADDIE1], b.x, y, wd, hd, show);
    }
}
