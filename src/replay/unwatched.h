#pragma once
#include "base/platform.h"

// Runs the game with nothing shown and a clock that moves only when a frame sleeps, so frames go
// as fast as the machine runs them; no event ever comes from it.
class Unwatched final : public Platform {
public:
    Uint32 ticks() override { return now_; }
    void delay(Uint32 ms) override { now_ += ms; }
    int poll_event(SDL_Event*) override { return 0; }
    void update_rects(SDL_Surface*, int, SDL_Rect*) override {}
    void flip(SDL_Surface*) override {}

private:
    Uint32 now_ = 0;
};
