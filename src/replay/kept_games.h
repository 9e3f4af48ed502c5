#pragma once
#include "replay/replay_file.h"

// Where the games played are kept, which differs by platform: the desktop holds the run's last
// and best game and writes them at exit beside the hall of fame (src/replay/desktop);
// the browser hands each to the page as it ends (src/replay/web).
void keep_game(const Replay& replay);
// At exit, after shutdown.
void store_kept_games();
