#pragma once

// y of the plank's top edge at screen column x.
int plank_y(int x);
// Adds the torque of a weight of the given mass at distance x from the centre.
void add_torque(int x, int mass);
// The plank level again, as at a game's start and after a detonation.
void reset_plank();
// The periodic load: in frames of the drop period the cannon and every landed weight add torque.
void load_plank(int frame_count);
// True when an end of the plank has sunk below the top of its detonator.
bool plank_on_detonator();

void draw_plank(bool show);
void draw_left_detonator(bool show);
void draw_right_detonator(bool show);
