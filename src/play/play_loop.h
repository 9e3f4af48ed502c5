#pragma once
#include <SDL.h>

#include "play/play_state.h"

// Runs one game until the player leaves; true asks the program to quit.
bool play_game();

// The pieces of a game, for play_game and for tests that drive a game frame by frame.
void start_game(PlayState& state);
void handle_play_event(PlayState& state, const SDL_Event& event);
void run_update_block(PlayState& state);
// One whole frame: erase, events, update, countdown, debris, draw, show, pace.
void play_frame(PlayState& state);
