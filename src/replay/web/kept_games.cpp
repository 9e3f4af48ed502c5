#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "replay/kept_games.h"
#include "web/web_input.h"

namespace {

// The page keeps the games (its storage) and asks for replays; game.js carries both ways.
EM_JS(void, hand_to_page, (const void* bytes, int size, int score, int ended_for_replay), {
    Module.gameKept(bytes, size, score, Boolean(ended_for_replay));
});
EM_JS(void, tell_playing, (int what), { Module.nowPlaying(['titles', 'game', 'replay'][what]); });
EM_JS(void, tell_refused, (const char* why, int length), {
    Module.replayRefused(new TextDecoder().decode(HEAPU8.slice(why, why + length)));
});
EM_JS(void, tell_began, (), { Module.replayBegan(); });
EM_JS(void, tell_ended, (int viewer_left, int matched, int left_at, int score, int level, int frames), {
    Module.replayEnded({viewerLeft: Boolean(viewer_left), matched: Boolean(matched), leftAt: left_at,
                        score: score, level: level, frames: frames});
});

unsigned char* asked = nullptr;
std::size_t asked_size = 0;
Replay wanted;
bool waiting = false;
Playing playing = Playing::TITLES;

void release()
{
    std::free(asked);
    asked = nullptr;
    asked_size = 0;
}

// What ends the titles (as the player's start) or the game or replay playing (as the player's
// leave), so that the replay asked for comes next.
void end_what_plays()
{
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.sym = playing == Playing::TITLES ? SDLK_SPACE : SDLK_ESCAPE;
    web_input_push(press);
}

}  // namespace

void keep_game(const Replay& replay)
{
    std::vector<std::uint8_t> bytes = encode_replay(replay);
    // A replay asked for while the game played ended it: the page keeps such a game apart.
    hand_to_page(bytes.data(), static_cast<int>(bytes.size()), replay.score, waiting);
}

void store_kept_games() {}

bool wanted_replay_waiting() { return waiting; }

bool take_wanted_replay(Replay& replay)
{
    if (!waiting)
        return false;
    replay = wanted;
    waiting = false;
    return true;
}

void now_playing(Playing what)
{
    playing = what;
    tell_playing(static_cast<int>(what));
    if (what == Playing::REPLAY)
        tell_began();
}

void replay_ended(const PlaybackResult& result)
{
    tell_ended(result.viewer_left, result.matched, result.left_at, result.score, result.level, result.frames);
}

extern "C" {

// Room for a replay the page writes in before web_want_replay; null for more than a replay takes.
unsigned char* web_replay_buffer(int size)
{
    release();
    bool fits = size >= 0 && static_cast<std::size_t>(size) <= MAX_REPLAY_BYTES;
    asked = fits ? static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size) + 1)) : nullptr;
    if (asked)
        asked_size = static_cast<std::size_t>(size);
    return asked;
}

// The replay in the buffer, played next; one that cannot be played exactly is refused in one line.
void web_want_replay()
{
    std::string why = asked ? "" : "too large to be a replay";
    Replay replay;
    bool good = asked && decode_replay(asked, asked_size, replay, why);
    release();
    if (!good) {
        tell_refused(why.c_str(), static_cast<int>(why.size()));
        return;
    }
    wanted = replay;
    if (!waiting)
        end_what_plays();
    waiting = true;
}
}
