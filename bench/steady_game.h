#pragma once
#include "replay/replay_file.h"

// SDL under the dummy drivers with the game's screen and sprites, as the benchmarks play it
// (from the project root: the sprites load from data/images); false when any of it failed.
bool start_sdl();
void stop_sdl();

// A steady player's game of `frames` frames, seed 2027, recorded under the dummy drivers: an
// arrow held now one way, now the other, shots all along, until ESC. An empty replay when it
// could not be recorded.
Replay steady_game(int frames);
