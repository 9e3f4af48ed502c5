#pragma once
#include "base/frame_count.h"
#include "replay/between.h"
#include "replay/replay_file.h"

// Told each time the events of a frame have all been handed to the game, with the frames counted
// so far: what the frames before reached stands in the play state.
class FrameWatch {
public:
    virtual void frame_begun(int frames) = 0;

protected:
    ~FrameWatch() = default;
};

// Stands between the game and the platform while a replay plays: the game gets the recorded
// events, frame by frame, and none of the platform's own. A quit from the platform (the viewer
// leaving) ends the game at once. Made as the game starts: it puts the random source where the
// recording began.
class Playback final : public Between {
public:
    Playback(Platform& inner, const Replay& replay, FrameWatch* watch = nullptr);
    int poll_event(SDL_Event* event) override;

    int frames() const { return frames_.ended(); }
    // The first frame at which the game was seen to leave the recorded one, or 0.
    int left_at() const { return left_at_; }
    bool viewer_left() const { return viewer_left_; }
    // After the game: true when it ended as recorded, frame, score, level and all.
    bool matches(bool quit);

private:
    void take_viewer_events();
    void check_frame();

    const Replay& replay_;
    FrameWatch* watch_;
    std::size_t next_ = 0;
    FrameCount frames_;
    int left_at_ = 0;
    bool viewer_left_ = false;
    bool quit_sent_ = false;
};
