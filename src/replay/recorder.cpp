#include "replay/recorder.h"

#include "play/play_state.h"
#include "play/random.h"
#include "replay/checkpoint.h"
#include "replay/replay_events.h"

namespace {

// About sixteen hours of play with the pointer moving all the time.
constexpr std::size_t MAX_EVENTS = 1u << 22;

}  // namespace

Recorder::Recorder(Platform& inner) : Between(inner) { replay_.seed = random_state(); }

int Recorder::poll_event(SDL_Event* event)
{
    if (inner_.poll_event(event)) {
        ReplayEvent kept;
        if (to_replay_event(*event, frames_.current(), kept)) {
            // The loops read only where the pointer last was in a frame: a motion straight after
            // another in the same frame takes its place.
            bool moved_again = kept.kind == ReplayEventKind::MOTION && !replay_.events.empty() &&
                               replay_.events.back().kind == ReplayEventKind::MOTION &&
                               replay_.events.back().frame == kept.frame;
            if (moved_again)
                replay_.events.back() = kept;
            else if (replay_.events.size() < MAX_EVENTS)
                replay_.events.push_back(kept);
            else
                overflowed_ = true;
        }
        return 1;
    }
    frames_.ends();
    if (frames_.ended() % CHECKPOINT_FRAMES == 0)
        replay_.checkpoints.push_back(play_checkpoint());
    return 0;
}

bool Recorder::finish(bool quit, Replay& replay)
{
    replay_.end = quit ? GameEnd::QUIT : GameEnd::LEFT;
    replay_.score = score;
    replay_.level = level;
    replay_.frames = frames_.ended();
    if (overflowed_ || replay_.frames == 0)
        return false;
    replay = std::move(replay_);
    return true;
}
