#pragma once

// The score after a span's first frames (the final score of a shorter game), and the frame by
// which it was reached: the fewer, the better among equal scores.
struct SpanScore {
    int score = 0;
    int frame = 0;
};

// Follows a game's score frame by frame for one span.
class SpanTracker {
public:
    explicit SpanTracker(int span) : span_(span) {}
    // As frame `frames` begins, `points` is the score the frames before it reached.
    void frame_begun(int frames, int points)
    {
        if (frames <= span_ + 1)
            see(frames - 1, points);
    }
    // The span's score, once the game has ended after `frames` frames at score `points`.
    SpanScore at_end(int frames, int points) const
    {
        SpanScore last = seen_;
        if (frames <= span_ && points != last.score)
            last = {points, frames};
        return last;
    }

private:
    void see(int after, int points)
    {
        if (points != seen_.score)
            seen_ = {points, after};
    }

    int span_;
    SpanScore seen_;
};
