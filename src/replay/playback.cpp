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
    bool off = frames_ % CHECKPOINT_FRAMES == 0 &&
               (static_cast<std::size_t>(frames_ / CHECKPOINT_FRAMES) > replay_.checkpoints.size() ||
                replay_.checkpoints[frames_ / CHECKPOINT_FRAMES - 1] != play_checkpoint());
    if (off && left_at_ == 0)
        left_at_ = frames_;
}

int Playback::poll_event(SDL_Event* event)
{
    if (!batch_open_) {
        batch_open_ = true;
        take_viewer_events();
        // A game that goes on past its recorded end has left the recording: it is ended.
        if (frames_ >= replay_.frames && left_at_ == 0)
            left_at_ = frames_ + 1;
    }
    if ((viewer_left_ || frames_ >= replay_.frames) && !quit_sent_) {
        quit_sent_ = true;
        std::memset(event, 0, sizeof *event);
        event->type = SDL_QUIT;
        return 1;
    }
    if (next_ < replay_.events.size() && replay_.events[next_].frame == frames_ + 1) {
        *event = to_sdl_event(replay_.events[next_++]);
        return 1;
    }
    batch_open_ = false;
    ++frames_;
    check_frame();
    if (watch_)
        watch_->frame_begun(frames_);
    return 0;
}

bool Playback::matches(bool quit)
{
    if (left_at_ == 0 && frames_ < replay_.frames)
        left_at_ = frames_;
    if (left_at_ == 0 && (score != replay_.score || level != replay_.level ||
                          quit != (replay_.end == GameEnd::QUIT) || next_ != replay_.events.size()))
        left_at_ = frames_;
    return left_at_ == 0;
}
