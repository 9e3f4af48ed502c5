#pragma once
#include "base/frame_count.h"
#include "replay/between.h"
#include "replay/replay_file.h"

// Stands between the game and the platform for one game and writes down what reached the game,
// frame by frame. Made as the game starts, so it takes the random source's state then.
class Recorder final : public Between {
public:
    explicit Recorder(Platform& inner);
    int poll_event(SDL_Event* event) override;

    // The game as it ended, quit or not; false when it ran past what a replay can hold.
    bool finish(bool quit, Replay& replay);

private:
    Replay replay_;
    FrameCount frames_;
    bool overflowed_ = false;
};
