#include "replay/kept_games.h"

#include <cstdio>
#include <ctime>

#include "base/storage.h"
#include "replay/game_list.h"
#include "replay/wanted_replay.h"

namespace {

// The run's last game and its best.
Replay last;
Replay best;
bool played = false;
bool last_played = false;
// The run's games not yet in the games folder, each with the date it ended.
std::vector<std::pair<KeptGame, Replay>> unlisted;

// Each game beside the others, then the list that names them; a game pruned goes only once the
// list without it is kept. A refused write leaves the list, and what it names, as it was.
void store_game_list()
{
    std::vector<KeptGame> games = kept_game_list();
    bool whole = true;
    for (const auto& [game, replay] : unlisted) {
        KeptGame named = game;
        named.name = game_name(game.date, games);
        if (!storage().write(named.name.c_str(), encode_replay(replay))) {
            whole = false;
            break;
        }
        games.push_back(named);
    }
    unlisted.clear();
    std::vector<KeptGame> pruned;
    std::vector<KeptGame> kept = prune_games(games, pruned);
    std::string text = list_text(kept);
    bool listed = storage().write(GAMES_LIST, std::vector<std::uint8_t>(text.begin(), text.end()));
    if (!whole || !listed)
        std::fprintf(stderr, "wobbleboom: no room to keep the game just played; the games kept before are whole\n");
    if (!listed)
        return;
    for (const KeptGame& gone : pruned)
        storage().remove(gone.name.c_str());
}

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
    KeptGame listed;
    listed.date = list_date(static_cast<long long>(std::time(nullptr)));
    listed.score = replay.score;
    listed.level = replay.level;
    listed.frames = replay.frames;
    unlisted.emplace_back(listed, replay);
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
    store_game_list();
}
