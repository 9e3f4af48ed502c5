// wobbleboom-replay: plays a kept game again in the game's window, checks it by its rules alone, or
// gives a link that plays it in the browser version.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/platform.h"
#include "base/screen.h"
#include "base/storage.h"
#include "replay/base64url.h"
#include "replay/game_list.h"
#include "replay/kept_games.h"
#include "replay/play_time.h"
#include "replay/proof.h"
#include "replay/replay_file.h"
#include "replay/replay_games.h"
#include "replay/seek.h"
#include "replay/viewer.h"
#include "replay/viewer_keys.h"
#include "shell/startup.h"

namespace {

constexpr const char* DEFAULT_PAGE = "http://127.0.0.1:8000/";

int usage()
{
    std::fprintf(stderr,
                 "usage: wobbleboom-replay [--check] [FILE]\n"
                 "       wobbleboom-replay --link FILE [PAGE]\n"
                 "       wobbleboom-replay --list\n"
                 "keys: %s\n",
                 viewer_keys_line().c_str());
    return 2;
}

// One line on standard error, and the exit status for a replay that cannot be played.
int refuse(const char* path, const std::string& why)
{
    std::fprintf(stderr, "wobbleboom-replay: %s: %s\n", path, why.c_str());
    return 1;
}

// The page the link opens: an address of the web, without a fragment of its own.
bool page_address(const char* page, std::string& address)
{
    if (std::strncmp(page, "http://", 7) != 0 && std::strncmp(page, "https://", 8) != 0)
        return false;
    for (const char* c = page; *c; ++c) {
        if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7f)
            return false;
    }
    address = page;
    address.erase(std::min(address.find('#'), address.size()));
    return true;
}

// After the replay is read: the sprites are found where the launcher says (it is started from
// anywhere, the file named from there), or in the working folder.
bool go_to_data()
{
    const char* data = std::getenv("WOBBLEBOOM_DATA");
    if (data && *data && chdir(data) != 0) {
        std::fprintf(stderr, "wobbleboom-replay: %s: %s\n", data, std::strerror(errno));
        return false;
    }
    return true;
}

// The rules alone, as the board proves a game: no display, no sprites, no data folder.
int check(const char* path, const std::vector<std::uint8_t>& bytes)
{
    Proof proof = prove_replay(bytes.data(), bytes.size());
    std::printf("score %d, level %d, frames %d, %s\n", proof.score, proof.level, proof.frames,
                play_time(proof.frames).c_str());
    std::fflush(stdout);
    return proof.exact ? 0 : refuse(path, proof.why);
}

int watch(const char* path, const Replay& replay)
{
    if (!go_to_data() || !setup()) {
        close_display();
        return 1;
    }
    Viewer viewer(system_platform());
    viewer.show_times(replay.frames, [](const char* title) { SDL_WM_SetCaption(title, "Wobbleboom"); });
    viewer.show_timeline();
    PlaybackResult result = watch_replay(replay, viewer);
    if (!result.viewer_left && screen)
        viewer.hold_last_picture(screen, result.score, result.level);
    close_display();
    if (!result.viewer_left && !result.matched)
        return refuse(path, "left the recorded game at frame " + std::to_string(result.left_at));
    return 0;
}

// The games kept, oldest first: date, score, level, length and the file that holds each.
int list()
{
    for (const KeptGame& g : kept_game_list()) {
        std::string date = g.date.substr(0, 16);
        std::replace(date.begin(), date.end(), 'T', ' ');
        std::printf("%s  score %d  level %d  %s  %s\n", date.c_str(), g.score, g.level, play_time(g.frames).c_str(),
                    stored_path(g.name.c_str()).c_str());
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    keep_standard_streams();
    std::string mode = argc > 1 && std::strncmp(argv[1], "--", 2) == 0 ? argv[1] : "";
    int file_at = mode.empty() ? 1 : 2;
    if (mode == "--list")
        return argc == 2 ? list() : usage();
    int most = mode == "--link" ? file_at + 2 : file_at + 1;
    // Without a file, the last game kept.
    bool named = argc > file_at;
    if ((!mode.empty() && mode != "--check" && mode != "--link") || (!named && mode == "--link") || argc > most)
        return usage();
    std::string last = stored_path(LAST_GAME);
    const char* path = named ? argv[file_at] : last.c_str();
    std::vector<std::uint8_t> bytes;
    std::string why;
    Replay replay;
    if (!named && !storage().read(LAST_GAME, MAX_REPLAY_BYTES, bytes))
        return refuse(path, "no game kept yet: play one first");
    if (named && !read_named_file(path, MAX_REPLAY_BYTES, bytes, why))
        return refuse(path, why);
    if (!decode_replay(bytes.data(), bytes.size(), replay, why))
        return refuse(path, why);
    if (mode == "--link") {
        std::string page;
        if (!page_address(argc > file_at + 1 ? argv[file_at + 1] : DEFAULT_PAGE, page))
            return refuse(argv[file_at + 1], "not an http:// or https:// address");
        std::printf("%s#replay=%s\n", page.c_str(), base64url(bytes).c_str());
        return 0;
    }
    return mode == "--check" ? check(path, bytes) : watch(path, replay);
}
