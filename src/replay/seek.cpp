#include "replay/seek.h"

#include "base/screen.h"
#include "play/detonation.h"
#include "play/play_state.h"
#include "play/progress.h"
#include "replay/pictures_from.h"
#include "replay/replay_games.h"
#include "replay/unwatched.h"

namespace {

// Finds the spans whose pictures build on what came before: the bursts, from the frame before
// the one that sets each off; and a wreck's start, which frees half the debris's slots without
// erasing their chips, until the field is next drawn whole.
class SpanWatch final : public FrameWatch {
public:
    void frame_begun(int frames) override
    {
        if (bursting() && !in_burst_)
            spans.push_back({frames - 2, frames});
        else if (bursting())
            spans.back().last = frames;
        in_burst_ = bursting();
        if (level_backdrops_drawn() != backdrops_) {
            backdrops_ = level_backdrops_drawn();
            if (wreck_ >= 0)
                spans[static_cast<std::size_t>(wreck_)].last = frames - 1;
            wreck_ = -1;
        }
        if (wreck_timer == WRECK_FRAMES - 1 && wreck_ < 0 && !bursting()) {
            wreck_ = static_cast<int>(spans.size());
            spans.push_back({frames - 2, 1 << 30});
        }
    }
    std::vector<DrawnSpan> spans;

private:
    bool in_burst_ = false;
    int backdrops_ = level_backdrops_drawn();
    int wreck_ = -1;  // the span of the chips left, while the field is not drawn whole again
};

// Below the playback: nothing is shown and the clock moves only when a frame sleeps until the
// frame sought, then the viewer takes over with the whole picture, its clock going on from there.
class Seeking final : public Platform, public FrameWatch {
public:
    Seeking(Viewer& viewer, int from, int pictures_at, SDL_Surface* shown)
        : viewer_(viewer), from_(from), pictures_(pictures_at, shown)
    {
    }
    Uint32 ticks() override { return landed_ ? viewer_.ticks() + offset_ : now_; }
    void delay(Uint32 ms) override
    {
        if (landed_)
            viewer_.delay(ms);
        else
            now_ += ms;
    }
    int poll_event(SDL_Event* event) override { return landed_ ? viewer_.poll_event(event) : 0; }
    void update_rects(SDL_Surface* surface, int count, SDL_Rect* shown) override
    {
        if (landed_ && whole_)
            flip(surface);
        else if (landed_)
            viewer_.update_rects(surface, count, shown);
    }
    void flip(SDL_Surface* surface) override
    {
        if (!landed_)
            return;
        whole_ = false;
        viewer_.flip(surface);
    }
    void frame_begun(int frames) override
    {
        pictures_.frame_begun(frames);
        if (frames != from_)
            return;
        landed_ = true;
        offset_ = now_ - viewer_.ticks();
        viewer_.land(from_);
    }

private:
    Viewer& viewer_;
    int from_;
    PicturesFrom pictures_;
    bool landed_ = false;
    bool whole_ = true;
    Uint32 now_ = 0;
    Uint32 offset_ = 0;
};

int pictures_from(int from, const std::vector<DrawnSpan>& spans)
{
    int at = from;
    for (const DrawnSpan& span : spans) {
        if (span.start < from && from <= span.last && span.start < at)
            at = span.start;
    }
    return at;
}

}  // namespace

std::vector<DrawnSpan> drawn_spans(const Replay& replay)
{
    SDL_Surface* shown = screen;
    screen = nullptr;
    SpanWatch watch;
    Unwatched nothing;
    play_back(replay, nothing, &watch);
    screen = shown;
    return watch.spans;
}

PlaybackResult play_from(const Replay& replay, Viewer& viewer, int from, const std::vector<DrawnSpan>& spans)
{
    if (from <= 0) {
        viewer.land(0);
        return play_back(replay, viewer);
    }
    SDL_Surface* shown = screen;
    Seeking seeking(viewer, from, pictures_from(from, spans), shown);
    screen = nullptr;
    PlaybackResult result = play_back(replay, seeking, &seeking);
    screen = shown;
    return result;
}

PlaybackResult watch_replay(const Replay& replay, Viewer& viewer)
{
    std::vector<DrawnSpan> spans = drawn_spans(replay);
    int from = 0;
    for (;;) {
        PlaybackResult result = play_from(replay, viewer, from, spans);
        from = viewer.seek_wanted();
        if (from < 0)
            return result;
    }
}
