#pragma once
#include <SDL.h>

// The timeline over a replay's picture: the time played and the whole game's ("1:05 / 10:00"),
// and a bar of progress, in the game's yellow font inside the end card's grey frame.
SDL_Rect timeline_box();
void draw_timeline(SDL_Surface* surface, int frame, int total_frames);
