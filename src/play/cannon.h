#pragma once
#include "play/play_state.h"

// The cannon at rest in the middle, its wheels on their first frame, no cannonball, no mouse target.
void reset_cannon(PlayState& state);
// A fire request starts a cannonball at the cannon when none is in flight.
void fire_cannon(PlayState& state);
// Moves the cannon by its velocity and holds it inside its travel.
void move_cannon(PlayState& state);
// Held keys or the mouse seek change the velocity; it is limited and decays on even frames.
void steer_cannon(PlayState& state);
// The cannonball rises 12 pixels a frame and disappears at the top.
void fly_bullet(PlayState& state);

// The cannon's box against a weight's box; a touch wrecks the cannon.
void cannon_hit_test(int x, int y);

void draw_cannon(bool show);
void draw_bullet(const PlayState& state, bool show);
