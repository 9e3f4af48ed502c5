#pragma once

// A frame is one emptying of the event queue, by any of the game's loops: the n-th poll that
// finds the queue empty ends frame n (from 1). Whatever stands at the queue and counts frames
// (the replay's recorder and playback, the tests' virtual platform) counts them by this.
class FrameCount {
public:
    // True on a frame's first poll, before any of its events is handed out.
    bool starts()
    {
        bool first = !open_;
        open_ = true;
        return first;
    }
    // The poll found the queue empty.
    void ends()
    {
        open_ = false;
        ++ended_;
    }
    int ended() const { return ended_; }
    // The frame the polls belong to now.
    int current() const { return ended_ + 1; }

private:
    int ended_ = 0;
    bool open_ = false;
};
