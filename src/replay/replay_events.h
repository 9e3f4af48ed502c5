#pragma once
#include <SDL.h>

#include "replay/replay_file.h"

// What a replay keeps of an event that reached the game, and the event it gives back. Only the
// kinds the game's loops read are kept; false for the rest.
bool to_replay_event(const SDL_Event& event, int frame, ReplayEvent& kept);
SDL_Event to_sdl_event(const ReplayEvent& event);
