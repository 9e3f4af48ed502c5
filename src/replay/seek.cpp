#include "replay/seek.h"

#include <algorithm>

#include "base/screen.h"
#include "play/detonation.h"
#include "play/play_state.h"
#include "play/progress.h"
#include "replay/picture_keeper.h"
#include "replay/pictures_from.h"
#include "replay/replay_games.h"
#include "replay/unwatched.h"
#include "screen/held_draws.h"

namespace {

// Finds the spans whose pictures build on what came before: the bursts, from the frame before
// the one that sets each off; and a wreck's start, which frees half the debris's slots without
// erasing their chips, until the field is next drawn whole.
class SpanWatch final : public FrameWatch {
public:
    explicit SpanWatch(SeekMap& map) : map_(map) {}
    void frame_begun(int frames) override
    {
        std::vector<DrawnSpan>& spans = map_.spans;
        if (bursting() && !in_burst_)
            spans.push_back({frames - 2, frames, true});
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
            spans.push_back({frames - 2, 1 << 30, false});
        }
    }

private:
    SeekMap& map_;
    bool in_burst_ = false;
    int backdrops_ = level_backdrops_drawn();
    int wreck_ = -1;  // the span of the chips left, while the field is not drawn whole again
};

// The unseen burst frames of the playbacks while it stands take their ends from `leaps`.
class LeapsInUse {
public:
    explicit LeapsInUse(BurstLeaps& leaps) : before_(burst_leaps()) { set_burst_leaps(&leaps); }
    ~LeapsInUse() { set_burst_leaps(before_); }
    LeapsInUse(const LeapsInUse&) = delete;
    LeapsInUse& operator=(const LeapsInUse&) = delete;

private:
    BurstLeaps* before_;
};

// Below the playback: nothing is shown and the clock moves only when a frame sleeps until the
// frame sought, then the viewer takes over with the whole picture, its clock going on from there.
// Pictures are kept all along from where they start.
class Seeking final : public Platform, public FrameWatch {
public:
    Seeking(Viewer& viewer, int from, int pictures_at, SeekMap& map, const PictureSnapshot* snapshot, SDL_Surface* shown)
        : viewer_(viewer), from_(from), pictures_at_(pictures_at),
          settled_(snapshot ? &map.settled[static_cast<std::size_t>(snapshot->settled)] : nullptr),
          snapshot_(snapshot), pictures_(pictures_at, shown), keeper_(map, snapshot)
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
        if (frames == pictures_at_ && snapshot_) {
            put_back(*settled_, screen);
            put_back(*snapshot_, screen);
            // The map's pictures move as more are kept.
            settled_ = snapshot_ = nullptr;
        }
        keeper_.frame_begun(frames);
        if (frames != from_)
            return;
        landed_ = true;
        held_.release();
        offset_ = now_ - viewer_.ticks();
        viewer_.land(from_);
    }

private:
    Viewer& viewer_;
    int from_;
    int pictures_at_;
    // Laid over the backdrop where the pictures start: the span's settled picture, then the one kept.
    const PictureSnapshot* settled_;
    const PictureSnapshot* snapshot_;
    PicturesFrom pictures_;
    PictureKeeper keeper_;
    // The frames before the one sought are never seen: their draws wait, most to be drawn over.
    HeldDraws held_;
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

// The last picture kept after `at` and not after `from`, or nullptr.
const PictureSnapshot* snapshot_between(int at, int from, const std::vector<PictureSnapshot>& snapshots)
{
    auto after = std::upper_bound(snapshots.begin(), snapshots.end(), from,
                                  [](int frame, const PictureSnapshot& s) { return frame < s.frame; });
    if (after == snapshots.begin() || (after - 1)->frame <= at)
        return nullptr;
    return &*(after - 1);
}

}  // namespace

SeekMap seek_map(const Replay& replay)
{
    SeekMap map;
    LeapsInUse leaps(map.leaps);
    SDL_Surface* shown = screen;
    screen = nullptr;
    SpanWatch watch(map);
    Unwatched nothing;
    play_back(replay, nothing, &watch);
    screen = shown;
    return map;
}

PlaybackResult play_from(const Replay& replay, Viewer& viewer, int from, SeekMap& map)
{
    if (from <= 0) {
        viewer.land(0);
        PictureKeeper keeper(map, nullptr);
        return play_back(replay, viewer, &keeper);
    }
    LeapsInUse leaps(map.leaps);
    SDL_Surface* shown = screen;
    int at = pictures_from(from, map.spans);
    const PictureSnapshot* snapshot = snapshot_between(at, from, map.snapshots);
    Seeking seeking(viewer, from, snapshot ? snapshot->frame : at, map, snapshot, shown);
    screen = nullptr;
    PlaybackResult result = play_back(replay, seeking, &seeking);
    screen = shown;
    return result;
}

PlaybackResult watch_replay(const Replay& replay, Viewer& viewer)
{
    SeekMap map = seek_map(replay);
    int from = 0;
    for (;;) {
        PlaybackResult result = play_from(replay, viewer, from, map);
        from = viewer.seek_wanted();
        if (from < 0)
            return result;
    }
}
