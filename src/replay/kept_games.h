#pragma once
#include "replay/replay_file.h"
#include "replay/replay_games.h"

// Where the games played are kept, which differs by platform: the desktop holds the run's last
// and best game and writes them at exit beside the hall of fame (src/replay/desktop);
// the browser hands each to the page as it ends (src/replay/web).
void keep_game(const Replay& replay);
// At exit, after shutdown.
void store_kept_games();

// A replay the player asked for while the game runs (the browser's page: a link, a file, watch
// again); the desktop has none. It plays before the next title screen.
bool wanted_replay_waiting();
bool take_wanted_replay(Replay& replay);

// What the main loop plays now, so that a replay asked for can end the titles or a game at once.
enum class Playing { TITLES, GAME, REPLAY };
void now_playing(Playing what);
// How a replay asked for ended, for whoever asked.
void replay_ended(const PlaybackResult& result);
