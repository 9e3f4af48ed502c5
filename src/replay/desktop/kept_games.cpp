#include "replay/kept_games.h"

#include "desktop/state_files.h"

namespace {

// The run's last game and its best: all that is written at exit.
Replay last;
Replay best;
bool played = false;

}  // namespace

void keep_game(const Replay& replay)
{
    if (!played || replay.score > best.score)
        best = replay;
    last = replay;
    played = true;
}

void store_kept_games()
{
    if (!played)
        return;
    StateFolder folder;
    if (!folder.is_open())
        return;
    folder.write("last.wbreplay", encode_replay(last));
    std::vector<std::uint8_t> stored;
    if (!folder.read("best.wbreplay", MAX_REPLAY_BYTES, stored) ||
        replay_file_score(stored.data(), stored.size()) < best.score)
        folder.write("best.wbreplay", encode_replay(best));
}

// Replays are watched with wobbleboom-replay: the game itself is never asked for one.
bool wanted_replay_waiting() { return false; }
bool take_wanted_replay(Replay&) { return false; }
void now_playing(Playing) {}
void replay_ended(const PlaybackResult&) {}
