#pragma once
#include "base/platform.h"
#include "replay/replay_file.h"

// Stands between the game and the platform for one game and writes down what reached the game,
// frame by frame. Made as the game starts, so it takes the random source's state then.
class Recorder final : public Platform {
public:
    explicit Recorder(Platform& inner);
    Uint32 ticks() override { return inner_.ticks(); }
    void delay(Uint32 ms) override { inner_.delay(ms); }
    int poll_event(SDL_Event* event) override;
    void update_rects(SDL_Surface* surface, int count, SDL_Rect* rects) override
    {
        inner_.update_rects(surface, count, rects);
    }
    void flip(SDL_Surface* surface) override { inner_.flip(surface); }

    // The game as it ended, quit or not; false when it ran past what a replay can hold.
    bool finish(bool quit, Replay& replay);

private:
    Platform& inner_;
    Replay replay_;
    bool overflowed_ = false;
};
