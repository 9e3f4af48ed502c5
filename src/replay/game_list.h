#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every recent game kept: the last RECENT_GAMES and the best BEST_GAMES, each a replay file in
// the games folder, listed oldest first in GAMES_LIST. The list's format is in docs/replays.md.
constexpr int RECENT_GAMES = 20;
constexpr int BEST_GAMES = 5;
constexpr const char* GAMES_LIST = "games/kept.list";
constexpr std::size_t MAX_LIST_BYTES = 64u << 10;

struct KeptGame {
    std::string date;  // UTC, 2026-12-30T21:55:07Z
    int score = 0;
    int level = 1;
    int frames = 0;
    std::string name;  // games/20261230-215507-0.wbreplay
};

// The list as kept, and back; a line that is no game's (or names no file of the games folder)
// is left out.
std::string list_text(const std::vector<KeptGame>& games);
std::vector<KeptGame> parse_list(const std::uint8_t* data, std::size_t size);
// The games that stay, oldest first: the RECENT_GAMES newest and the BEST_GAMES highest (the
// earlier of equal scores); the rest are put in `pruned`.
std::vector<KeptGame> prune_games(const std::vector<KeptGame>& games, std::vector<KeptGame>& pruned);
// The date as listed, and a name for a game kept then that no game of `games` has.
std::string list_date(long long unix_seconds);
std::string game_name(const std::string& date, const std::vector<KeptGame>& games);
// The list the storage holds (base/storage.h), empty when none.
std::vector<KeptGame> kept_game_list();
