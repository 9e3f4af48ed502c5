#pragma once

// The game's score and level (play_state.h), changed only through these.

// A new game: no points, level 1.
void start_progress();
void score_points(int points);
// Up one level, to at most MAX_LEVEL.
void next_level();
// The backdrop in the colour of the level's pair.
void draw_level_backdrop();
// How many times the whole field has been drawn again since the program began.
int level_backdrops_drawn();
