#pragma once
#include "play/play_state.h"

// Puts the row back on its hooks; clear_landed also takes the landed ones off the plank.
void reset_baddies(bool clear_landed);
// In frames of the drop period, one random pick may start a hanging weight falling.
void schedule_drop(int frame_count);

struct BaddieCounts {
    int up;      // active and not landed: hanging or falling
    int landed;  // active and landed
};
// Fall and landing, the cannonball hit test and the cannon hit test of every weight, in index order.
BaddieCounts step_baddies(PlayState& state);

void draw_baddies(bool show);
