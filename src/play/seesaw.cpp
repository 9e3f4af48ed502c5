#include "play/seesaw.h"

#include <cstdint>

#include "base/screen.h"
#include "base/sprites.h"
#include "play/play_state.h"
#include "screen/dirty_rects.h"

int tilt = 0;

namespace {

// The game's arithmetic is 32-bit two's complement; products that overflow wrap as they would
// on the machine instead of being undefined.
int wrap(std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); }

int plank_base() { return SCREEN_H - sprite_h(IMG_TNT) - sprite_h(IMG_AXIS) - sprite_h(IMG_PANEL); }

int detonator_top() { return SCREEN_H - sprite_h(IMG_DETONATOR); }

bool in_load_period(int frame_count) { return frame_count % (21 - level) == 0; }

// The plunger stands on its detonator until the plank's underside comes down on it.
void draw_detonator(int detonator_x, int px, bool show)
{
    int rest = SCREEN_H - sprite_h(IMG_DETONATOR) - sprite_h(IMG_PLUNGER);
    int py = plank_y(px) + sprite_h(IMG_PANEL);
    if (py < rest)
        py = rest;
    show_sprite(images[IMG_PLUNGER], px, py, sprite_w(IMG_PLUNGER), sprite_h(IMG_PLUNGER), show);
    // The detonator never moves, so it is only ever drawn, over the foot of the plunger.
    if (show)
        show_sprite(images[IMG_DETONATOR], detonator_x, detonator_top(), sprite_w(IMG_DETONATOR),
                    sprite_h(IMG_DETONATOR), true);
}

}  // namespace

int plank_y(int x)
{
    int t = wrap(std::int64_t{x} - SCREEN_CENTRE);
    t = wrap(std::int64_t{t} * tilt);
    t = t / sprite_w(IMG_PANEL);
    t = t / 80;
    return plank_base() + t;
}

void add_torque(int x, int mass) { tilt = wrap(tilt + std::int64_t{wrap(std::int64_t{x} * mass) / 320}); }

void reset_plank() { tilt = 0; }

void load_plank(int frame_count)
{
    if (!in_load_period(frame_count))
        return;
    add_torque(cannon_x, 50);
    for (const Baddie& b : baddies)
        if (b.active && b.landed)
            add_torque(b.x + sprite_w(IMG_BADDIE1) / 2 - SCREEN_CENTRE, 10);
}

bool plank_on_detonator() { return plank_y(0) > detonator_top() || plank_y(SCREEN_W - 1) > detonator_top(); }

void draw_plank(bool show)
{
    int w = sprite_w(IMG_PANEL);
    for (int x = 0; x < SCREEN_W; x += w)
        show_sprite(images[IMG_PANEL], x, plank_y(x), w, sprite_h(IMG_PANEL), show);
}

void draw_left_detonator(bool show)
{
    draw_detonator(0, sprite_w(IMG_DETONATOR) / 2 - sprite_w(IMG_PLUNGER) / 2, show);
}

void draw_right_detonator(bool show)
{
    draw_detonator(SCREEN_W - sprite_w(IMG_DETONATOR),
                   SCREEN_W - sprite_w(IMG_DETONATOR) / 2 - sprite_w(IMG_PLUNGER) / 2, show);
}
