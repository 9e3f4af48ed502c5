#pragma once

// Starts one particle at a random point of the box (x1, y1) to (x2, y2), exclusive, if a slot is free.
void spawn_particle(int x1, int y1, int x2, int y2, int kind);
// Fills the table with debris over the cannon at x (relative to the centre) and starts the wreck.
void wreck_cannon(int x);
// One frame of the wreck, if one runs; true on the frame it ends.
bool count_down_wreck();
void move_particles(int frame_count);
void draw_particles(bool show);
// Frees every slot and ends any wreck, as when a game starts.
void clear_particles();
