#pragma once
#include "base/asked_replays.h"
#include "base/platform.h"
#include "replay/playback.h"
#include "replay/replay_file.h"

// One game at the player's keys, kept as a replay (kept_games.h). play_game's result.
bool play_kept_game();
// After the titles: the replay the player asked for, watched, if one waits (wanted_replay.h), else
// one game at the player's keys. True when the player quit.
bool play_next_game();

// Plays a replay through the game's own loop, over `around` (a viewer, or nothing at all), with
// pictures while there is a screen and with the rules alone while it is null.
PlaybackResult play_back(const Replay& replay, Platform& around, FrameWatch* watch = nullptr);
