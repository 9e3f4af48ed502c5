#pragma once
#include <vector>

#include "base/asked_replays.h"
#include "replay/playback.h"
#include "replay/replay_file.h"
#include "replay/viewer.h"

// A replay's spans of frames whose pictures build on the picture at their start (a burst, the
// chips a wreck leaves): a seek into one draws from its start, unseen, up to the frame sought.
struct DrawnSpan {
    int start, last;
};
std::vector<DrawnSpan> drawn_spans(const Replay& replay);

// Plays `replay` in `viewer` from frame `from`: the frames before it by the rules alone, at
// once, and from there on as a playback with pictures throughout would show them.
PlaybackResult play_from(const Replay& replay, Viewer& viewer, int from, const std::vector<DrawnSpan>& spans);

// Plays `replay` in `viewer`, again from wherever the viewer's keys seek, until it ends or the
// viewer leaves.
PlaybackResult watch_replay(const Replay& replay, Viewer& viewer);
