#pragma once
#include <SDL.h>

// The scripted game: what the player does, frame by frame. Written by replay_generate, which
// plays the game natively; committed, so every platform replays the very same input.
enum ScriptAction { PRESS, RELEASE, MOVE, CLICK };

struct ScriptEvent {
    int frame;
    ScriptAction action;
    int a;  // PRESS, RELEASE: the key; MOVE, CLICK: x
    int b;  // MOVE, CLICK: y
};

extern const ScriptEvent game_script[];
extern const int game_script_length;

SDL_Event script_event(const ScriptEvent& step);
