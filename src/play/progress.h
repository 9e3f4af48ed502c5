#pragma once
#include <SDL.h>

// The game's score and level (play_state.h), changed only through these.

// A new game: no points, level 1.
void start_progress();
void score_points(int points);
// Up one level, to at most MAX_LEVEL.
void next_level();
// The backdrop in the colour of the level's pair.
void draw_level_backdrop();
// That backdrop on `onto` alone, shown nowhere and not counted below.
void paint_level_backdrop(SDL_Surface* onto);
// How many times the whole field has been drawn again since the program began.
int level_backdrops_drawn();
