/*
 * Feeds a game its recorded events and notes the first frame at which it departs from the
 * recording. The game's own polling drives it: a return of 0 ends the frame, after which the
 * checkpoint is compared and the watch told. left_at_ is set only while it is 0, so the first
 * departure stands.
 */
#include "replay/playback.h"

#include <cstring>

#include "play/play_state.h"
#include "play/random.h"
#include "replay/checkpoint.h"
#include "replay/replay_events.h"

Playback::Playback(Platform& inner, const Replay& replay, FrameWatch* watch)
    : Between(inner), replay_(replay), watch_(watch)
{
    random_seed(replay.seed);
}

void Playback::take_viewer_events()
{
    SDL_Event event;
    while (inner_.poll_event(&event)) {
        if (event.type == SDL_QUIT)
            viewer_left_ = true;
    }
}

void Playback::check_frame()
{
    int frame = frames_.ended();
    // The first word belongs to the end of the first period, hence the - 1. The size test guards
    // the index, and a missing word counts as a departure.
    bool off = frame % CHECKPOINT_FRAMES == 0 &&
               (static_cast<std::size_t>(frame / CHECKPOINT_FRAMES) > replay_.checkpoints.size() ||
                replay_.checkpoints[frame / CHECKPOINT_FRAMES - 1] != play_checkpoint());
    if (off && left_at_ == 0)
        left_at_ = frame;
}

int Playback::poll_event(SDL_Event* event)
{
    if (frames_.starts()) {
        take_viewer_events();
        // A game that goes on past its recorded end has left the recording: it is ended.
        if (frames_.ended() >= replay_.frames && left_at_ == 0)
            left_at_ = frames_.current();
    }
    // Sent once, so later polls can still reach the 0 that ends the frame.
    if ((viewer_left_ || frames_.ended() >= replay_.frames) && !quit_sent_) {
        quit_sent_ = true;
        std::memset(event, 0, sizeof *event);
        event->type = SDL_QUIT;
        return 1;
    }
    if (next_ < replay_.events.size() && replay_.events[next_].frame == frames_.current()) {
        *event = to_sdl_event(replay_.events[next_++]);
        return 1;
    }
    frames_.ends();
    check_frame();
    if (watch_)
        watch_->frame_begun(frames_.ended());
    return 0;
}

bool Playback::matches(bool quit)
{
    if (left_at_ == 0 && frames_.ended() < replay_.frames)
        left_at_ = frames_.ended();
    // Events left unread count as a departure too.
    if (left_at_ == 0 && (score != replay_.score || level != replay_.level ||
                          quit != (replay_.end == GameEnd::QUIT) || next_ != replay_.events.size()))
        left_at_ = frames_.ended();
    return left_at_ == 0;
}
