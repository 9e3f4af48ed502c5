#include "replay/kept_games.h"

#include "base/storage.h"
#include "replay/wanted_replay.h"

namespace {

// The run's last game and its best.
Replay last;
Replay best;
bool played = false;
bool last_played = false;

}  // namespace

void keep_game(const Replay& replay)
{
    if (!played || replay.score > best.score)
        best = replay;
    // A game ended by a replay asked for is a fragment: it never takes the last game's place.
    if (!wanted_replay_waiting()) {
        last = replay;
        last_played = true;
    }
    played = true;
    if (storage().ends_without_exit())
        store_kept_games();
}

void store_kept_games()
{
    if (!played)
        return;
    if (last_played)
        storage().write(LAST_GAME, encode_replay(last));
    std::vector<std::uint8_t> stored;
    if (!storage().read(BEST_GAME, MAX_REPLAY_BYTES, stored) ||
        replay_file_score(stored.data(), stored.size()) < best.score)
        storage().write(BEST_GAME, encode_replay(best));
}
