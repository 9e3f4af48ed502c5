#pragma once
#include "replay/replay_file.h"

// The names the run's last game and its best are kept under (base/storage.h).
constexpr const char* LAST_GAME = "last.wbreplay";
constexpr const char* BEST_GAME = "best.wbreplay";

// A game played: the last, unless a replay asked for ended it (wanted_replay.h), and the best when
// no game kept scores as high. Kept at once where the game can end without an exit (the
// browser), else at exit.
void keep_game(const Replay& replay);
// At exit, after shutdown: the last game, and the best unless the one kept scores as high.
void store_kept_games();
