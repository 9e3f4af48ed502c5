/*
 * Turns the list of kept games into text and back, picks which games stay, and makes the date and
 * file name for a new one. A game is one line of five fields split by spaces, and parse_list drops
 * any line that doesn't read back in that shape. Age is carried by position alone: prune_games
 * doesn't look at the dates, so a new game belongs at the end of the list.
 */
#include "replay/game_list.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "base/storage.h"

namespace {

// Only names the game itself gives: nothing that reaches out of the games folder.
bool is_game_name(const std::string& name)
{
    const std::string head = "games/", tail = ".wbreplay";
    // The length test comes first so that the subtraction for the tail can't wrap; its <= also
    // refuses a name with nothing between head and tail.
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    for (std::size_t i = head.size(); i < name.size() - tail.size(); ++i) {
        char c = name[i];
        if (!((c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}

}  // namespace

std::string list_text(const std::vector<KeptGame>& games)
{
    std::string text;
    for (const KeptGame& g : games)
        text += g.date + ' ' + std::to_string(g.score) + ' ' + std::to_string(g.level) + ' ' +
                std::to_string(g.frames) + ' ' + g.name + '\n';
    return text;
}

std::vector<KeptGame> parse_list(const std::uint8_t* data, std::size_t size)
{
    std::vector<KeptGame> games;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        KeptGame g;
        std::string rest;
        // A sixth field fails the line, and so does a number too large for an int, since the
        // extraction then fails.
        if (!(fields >> g.date >> g.score >> g.level >> g.frames >> g.name) || (fields >> rest) ||
            !is_game_name(g.name) || g.score < 0 || g.level < 1 || g.frames < 0)
            continue;
        games.push_back(g);
    }
    return games;
}

std::vector<KeptGame> prune_games(const std::vector<KeptGame>& games, std::vector<KeptGame>& pruned)
{
    std::vector<std::size_t> by_score(games.size());
    for (std::size_t i = 0; i < games.size(); ++i)
        by_score[i] = i;
    // Indices are sorted, not games, so the list's own order survives. Scores 50, 90, 50 give 1,
    // 0, 2: the stable sort leaves the earlier 50 ahead.
    std::stable_sort(by_score.begin(), by_score.end(),
                     [&games](std::size_t a, std::size_t b) { return games[a].score > games[b].score; });
    std::vector<bool> stays(games.size(), false);
    for (std::size_t i = 0; i < by_score.size() && i < static_cast<std::size_t>(BEST_GAMES); ++i)
        stays[by_score[i]] = true;
    // The size test keeps the unsigned subtraction from wrapping. With 23 games this is 3: indices
    // 3 to 22 stay, and 0 to 2 stay only on their score.
    std::size_t newest = games.size() > static_cast<std::size_t>(RECENT_GAMES) ? games.size() - RECENT_GAMES : 0;
    std::vector<KeptGame> kept;
    // Walking in list order keeps both results oldest first, and a game that is both recent and
    // among the best goes in once. `pruned` is added to, not cleared.
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (stays[i] || i >= newest)
            kept.push_back(games[i]);
        else
            pruned.push_back(games[i]);
    }
    return kept;
}

std::string list_date(long long unix_seconds)
{
    std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string game_name(const std::string& date, const std::vector<KeptGame>& games)
{
    std::string stamp;
    for (char c : date) {
        if (c >= '0' && c <= '9')
            stamp += c;
        // The T after the eight date digits becomes the dash, so 2026-12-30T21:55:07Z gives
        // 20261230-215507.
        if (stamp.size() == 8 && c == 'T')
            stamp += '-';
    }
    // A second game kept in the same second finds 0 taken and gets 1. The list is finite, so a
    // free number turns up.
    for (int n = 0;; ++n) {
        std::string name = "games/" + stamp + '-' + std::to_string(n) + ".wbreplay";
        if (std::none_of(games.begin(), games.end(), [&name](const KeptGame& g) { return g.name == name; }))
            return name;
    }
}

std::vector<KeptGame> kept_game_list()
{
    std::vector<std::uint8_t> bytes;
    if (!storage().read(GAMES_LIST, MAX_LIST_BYTES, bytes))
        return {};
    return parse_list(bytes.data(), bytes.size());
}
