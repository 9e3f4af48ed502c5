#include "play/cannon.h"

#include <cassert>

#include "base/screen.h"
#include "base/sprites.h"
#include "play/debris.h"
#include "play/seesaw.h"
#include "screen/dirty_rects.h"

int cannon_x = 0;
int wheel_frame = 0;

namespace {

constexpr int MAX_SPEED = 12;
constexpr int BULLET_SPEED = 12;

// Both wheels stay on the screen.
int min_cannon_x() { return sprite_w(IMG_WHEEL1) + sprite_w(IMG_CANNON) / 2 - SCREEN_CENTRE; }
int max_cannon_x() { return SCREEN_CENTRE - sprite_w(IMG_WHEEL1) - sprite_w(IMG_CANNON) / 2; }

// Screen x of the body's left edge.
int body_left() { return cannon_x - sprite_w(IMG_CANNON) / 2 + SCREEN_CENTRE; }

void arrive(PlayState& state)
{
    cannon_x = state.seek_x;
    state.cannon_vx = 0;
    state.seeking = false;
}

// Accelerates toward the mouse target and snaps onto it instead of braking.
void seek(PlayState& state)
{
    if (cannon_x > state.seek_x) {
        --state.cannon_vx;
        if (cannon_x + state.cannon_vx <= state.seek_x)
            arrive(state);
    } else if (cannon_x < state.seek_x) {
        ++state.cannon_vx;
        if (cannon_x + state.cannon_vx >= state.seek_x)
            arrive(state);
    }
}

// A negative frame would pick a sprite before the wheels; the remainder is kept in 0..2.
ImageId wheel_sprite(int frame) { return static_cast<ImageId>(IMG_WHEEL1 + (frame % 3 + 3) % 3); }

void draw_wheel(int x, int frame, bool show)
{
    show_sprite(images[wheel_sprite(frame)], x, plank_y(x) - sprite_h(IMG_WHEEL1), sprite_w(IMG_WHEEL1),
                sprite_h(IMG_WHEEL2), show);
}

}  // namespace

void reset_cannon(PlayState& state)
{
    cannon_x = 0;
    wheel_frame = 0;
    state.cannon_vx = 0;
    state.seeking = false;
    state.seek_x = 0;
    state.bullet_active = false;
    state.bullet_x = 0;
    state.bullet_y = 0;
}

void fire_cannon(PlayState& state)
{
    if (!state.fire_pressed || state.bullet_active)
        return;
    state.bullet_active = true;
    state.bullet_x = cannon_x;
    state.bullet_y = plank_y(cannon_x + SCREEN_CENTRE) - (sprite_h(IMG_CANNON) / 2 + sprite_h(IMG_WHEEL1));
}

void move_cannon(PlayState& state)
{
    // steer_cannon keeps the speed in range; a faster cannon would jump through weights.
    assert(state.cannon_vx >= -MAX_SPEED && state.cannon_vx <= MAX_SPEED);
    cannon_x += state.cannon_vx;
    if (cannon_x < min_cannon_x())
        cannon_x = min_cannon_x();
    if (cannon_x > max_cannon_x())
        cannon_x = max_cannon_x();
}

void steer_cannon(PlayState& state)
{
    if (state.left_held)
        --state.cannon_vx;
    else if (state.right_held)
        ++state.cannon_vx;
    else if (state.seeking)
        seek(state);

    if (state.cannon_vx < -MAX_SPEED)
        state.cannon_vx = -MAX_SPEED;
    else if (state.cannon_vx > MAX_SPEED)
        state.cannon_vx = MAX_SPEED;

    // Friction on every other frame: a held key nets one step of speed per two frames.
    if (state.frame_count % 2 == 0) {
        if (state.cannon_vx > 0)
            --state.cannon_vx;
        else if (state.cannon_vx < 0)
            ++state.cannon_vx;
    }
}

void fly_bullet(PlayState& state)
{
    if (!state.bullet_active)
        return;
    state.bullet_y -= BULLET_SPEED;
    if (state.bullet_y <= 0)
        state.bullet_active = false;
}

void cannon_hit_test(int x, int y)
{
    int wc = sprite_w(IMG_CANNON), ww = sprite_w(IMG_WHEEL1), hw = sprite_h(IMG_WHEEL1);
    int wd = sprite_w(IMG_BADDIE1), hd = sprite_h(IMG_BADDIE1);
    int l = body_left();
    int left = l - ww, width = 2 * ww + wc;
    int top = plank_y(l) - hw, height = hw;
    if (left + width >= x && x + wd >= left && top + height >= y && y + hd >= top)
        wreck_cannon(cannon_x);
}

void draw_cannon(bool show)
{
    int wc = sprite_w(IMG_CANNON), hc = sprite_h(IMG_CANNON), ww = sprite_w(IMG_WHEEL1);
    int l = body_left();
    show_sprite(images[IMG_CANNON], l, plank_y(l) - (sprite_h(IMG_WHEEL1) + hc / 2), wc, hc, show);
    // The wheels turn a frame every 4 pixels of travel, one frame apart.
    wheel_frame = ((cannon_x + SCREEN_CENTRE) / 4) % 3;
    draw_wheel(l - ww, wheel_frame, show);
    draw_wheel(l + wc, wheel_frame + 1, show);
}

void draw_bullet(const PlayState& state, bool show)
{
    if (!state.bullet_active)
        return;
    int wb = sprite_w(IMG_BULLET);
    show_sprite(images[IMG_BULLET], state.bullet_x - wb / 2 + SCREEN_CENTRE, state.bullet_y, wb,
                sprite_h(IMG_BULLET), show);
}
