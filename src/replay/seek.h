#pragma once
#include "base/asked_replays.h"
#include "replay/playback.h"
#include "replay/replay_file.h"
#include "replay/seek_map.h"
#include "replay/viewer.h"

// Surveys `replay` for its seeks, once, as the viewer opens, by the rules alone: its spans and
// where its unseen burst frames leave the generator. No picture is drawn.
SeekMap seek_map(const Replay& replay);

// Plays `replay` in `viewer` from frame `from`: the frames before it by the rules alone, at
// once, and from there on as a playback with pictures throughout would show them. What it
// draws, unseen or shown, adds to the pictures `map` keeps (picture_keeper.h).
PlaybackResult play_from(const Replay& replay, Viewer& viewer, int from, SeekMap& map);

// Plays `replay` in `viewer`, again from wherever the viewer's keys seek, until it ends or the
// viewer leaves.
PlaybackResult watch_replay(const Replay& replay, Viewer& viewer);
