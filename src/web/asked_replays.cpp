#include <emscripten.h>

#include <string>

#include "base/asked_replays.h"
#include "web/web_input.h"
#include "web_seam.h"

namespace {

// The page asks for replays and hears how they went; game.js carries both ways.
EM_JS(void, tell_refused, (const char* why, int length), {
    Module.replayRefused(new TextDecoder().decode(HEAPU8.slice(why, why + length)));
});
EM_JS(void, tell_playing, (int what), { Module.nowPlaying(what); });
EM_JS(void, tell_began, (const char* keys, int length), {
    Module.replayStarted(new TextDecoder().decode(HEAPU8.slice(keys, keys + length)));
});
EM_JS(void, tell_ended, (const int* fields, int count), {
    Module.replayEnded(HEAP32.slice(fields >> 2, (fields >> 2) + count));
});
EM_JS(void, tell_at, (int frame, int total, int paused, int speed), { Module.replayAt(frame, total, paused, speed); });

Playing playing = Playing::TITLES;
// The frame the page's timeline asked for, until the viewer takes it.
int asked_frame = -1;

// The page names what plays by its place in contract.js's list.
static_assert(static_cast<int>(Playing::TITLES) == seam::PLAYING_TITLES &&
                  static_cast<int>(Playing::GAME) == seam::PLAYING_GAME &&
                  static_cast<int>(Playing::REPLAY) == seam::PLAYING_REPLAY && seam::PLAYING_NAMES == 3,
              "contract.js's playing lists base/asked_replays.h's Playing, in its order");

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

void now_playing(Playing what)
{
    playing = what;
    asked_frame = -1;
    // The page asks before a replay ends a game, and only then.
    tell_playing(static_cast<int>(what));
    if (what == Playing::REPLAY) {
        std::string keys = viewer_keys_line();
        tell_began(keys.c_str(), static_cast<int>(keys.size()));
    }
}

void replay_ended(const PlaybackResult& result)
{
    int fields[seam::REPLAY_END_FIELDS] = {};
    fields[seam::REPLAY_END_VIEWER_LEFT] = result.viewer_left;
    fields[seam::REPLAY_END_MATCHED] = result.matched;
    fields[seam::REPLAY_END_LEFT_AT] = result.left_at;
    fields[seam::REPLAY_END_SCORE] = result.score;
    fields[seam::REPLAY_END_LEVEL] = result.level;
    fields[seam::REPLAY_END_FRAMES] = result.frames;
    tell_ended(fields, seam::REPLAY_END_FIELDS);
}

void replay_at(int frame, int total, bool paused, int speed) { tell_at(frame, total, paused ? 1 : 0, speed); }

int take_asked_frame()
{
    int frame = asked_frame;
    asked_frame = -1;
    return frame;
}

extern "C" {

// Room for a replay the page writes in before web_want_replay; null for more than a replay takes.
unsigned char* web_replay_buffer(int size)
{
    // A negative size turns into more than any replay takes.
    return room_for_asked_replay(static_cast<std::size_t>(size));
}

// The replay in the buffer, played next; one that cannot be played exactly is refused in one line.
void web_want_replay()
{
    bool first = false;
    std::string why;
    if (!replay_asked(first, why))
        tell_refused(why.c_str(), static_cast<int>(why.size()));
    else if (first)
        end_what_plays();
}

// The frame the replay playing goes to next; the latest asked wins, and nothing else plays it.
void web_seek_replay(int frame)
{
    if (playing == Playing::REPLAY && frame >= 0)
        asked_frame = frame;
}
}
