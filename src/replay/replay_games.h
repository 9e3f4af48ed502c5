#pragma once
#include "base/platform.h"
#include "replay/playback.h"
#include "replay/replay_file.h"

// One game at the player's keys, kept as a replay (kept_games.h). play_game's result.
bool play_kept_game();
// After the titles: the replay the player asked for, watched, if one waits (kept_games.h), else
// one game at the player's keys. True when the player quit.
bool play_next_game();

struct PlaybackResult {
    bool viewer_left = false;  // the viewer quit before the end
    bool matched = false;      // the game ended exactly as recorded
    int left_at = 0;           // the first frame seen off the recorded game, when not matched
    int frames = 0;
    int score = 0;
    int level = 0;
};
// Plays a replay through the game's own loop, over `around` (a viewer, or nothing at all), with
// pictures while there is a screen and with the rules alone while it is null.
PlaybackResult play_back(const Replay& replay, Platform& around, FrameWatch* watch = nullptr);
