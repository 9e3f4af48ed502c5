/*
 * Holds one decoded replay until take_wanted_replay hands it over. The caller fills the buffer
 * from room_for_asked_replay, then calls replay_asked, which decodes and frees it.
 */
#include "replay/wanted_replay.h"

#include <cstdlib>

#include "base/asked_replays.h"

namespace {

// A replay asked for: the room its bytes are written into, then the replay, waiting.
std::uint8_t* asked = nullptr;
std::size_t asked_size = 0;
Replay wanted;
bool waiting = false;

void release_asked()
{
    std::free(asked);
    asked = nullptr;
    asked_size = 0;
}

}  // namespace

std::uint8_t* room_for_asked_replay(std::size_t size)
{
    release_asked();
    // The extra byte keeps an empty request from being a malloc of zero bytes, which may return
    // null.
    asked = size <= MAX_REPLAY_BYTES ? static_cast<std::uint8_t*>(std::malloc(size + 1)) : nullptr;
    asked_size = asked ? size : 0;
    return asked;
}

bool replay_asked(bool& first, std::string& why)
{
    why = asked ? "" : "too large to be a replay";
    Replay replay;
    bool good = asked && decode_replay(asked, asked_size, replay, why);
    release_asked();
    if (!good)
        return false;
    wanted = replay;
    // A replay still waiting has just been replaced, so `first` is false then; a failed decode
    // leaves it unset.
    first = !waiting;
    waiting = true;
    return true;
}

bool wanted_replay_waiting() { return waiting; }

bool take_wanted_replay(Replay& replay)
{
    if (!waiting)
        return false;
    replay = wanted;
    waiting = false;
    return true;
}
