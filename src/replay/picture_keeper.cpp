/*
 * Follows a playback frame by frame and stores pictures inside the spans that are not bursts, one
 * span at a time. In each span settle first makes base_picture_, the backdrop with the settled
 * picture on it, and keep then stores what differs from that; while base_ is -1 nothing is kept.
 * The results go into the shared SeekMap, where settled pictures and snapshots count against one
 * byte limit.
 */
#include "replay/picture_keeper.h"

#include <algorithm>

#include "base/screen.h"
#include "play/progress.h"

PictureKeeper::PictureKeeper(SeekMap& map, const PictureSnapshot* from) : map_(map)
{
    // The two numbers are copied out because later insertions into the map's snapshots could move
    // a picture that lies there.
    if (from) {
        from_frame_ = from->frame;
        from_settled_ = from->settled;
    }
    for (const DrawnSpan& span : map.spans) {
        if (!span.burst)
            wrecks_.push_back(span);
    }
}

PictureKeeper::~PictureKeeper() { SDL_FreeSurface(base_picture_); }

void PictureKeeper::frame_begun(int frames)
{
    // Spans that ended before this frame are passed for good, so frames must come in rising order.
    // The next span starts without a base.
    while (next_ < wrecks_.size() && wrecks_[next_].last < frames) {
        ++next_;
        base_ = -1;
        done_ = false;
    }
    if (!screen || next_ >= wrecks_.size() || frames <= wrecks_[next_].start || done_)
        return;
    if (frames == from_frame_) {
        // A seek's pictures start from one kept: the span goes on from it.
        base_ = from_settled_;
        kept_ = frames;
        done_ = burst_begins(frames);
        if (!lay_base())
            base_ = -1;
        return;
    }
    if (frames == wrecks_[next_].start + 1) {
        settle(frames);
        return;
    }
    // A burst forces a picture before the interval is up. For a span starting at 1000, pictures
    // come at 1240 and 1480; a burst beginning at 1300 puts the second at 1300 and ends the span's
    // keeping.
    bool burst = burst_begins(frames);
    if (base_ < 0 || (!burst && frames - kept_ < SNAPSHOT_FRAMES))
        return;
    kept_ = frames;
    keep(frames);
    done_ = burst;
}

bool PictureKeeper::burst_begins(int frames) const
{
    // The spans stand in the order they start.
    auto at = std::lower_bound(map_.spans.begin(), map_.spans.end(), frames,
                               [](const DrawnSpan& span, int frame) { return span.start < frame; });
    // Several spans can start on the same frame, so each of them is looked at before the answer is
    // no.
    for (; at != map_.spans.end() && at->start == frames; ++at) {
        if (at->burst)
            return true;
    }
    return false;
}

bool PictureKeeper::lay_base()
{
    // The surface is reused from span to span, but snapshots compare raw bytes, so a change of
    // size or pixel width needs a new one.
    if (base_picture_ && (base_picture_->w != screen->w || base_picture_->h != screen->h ||
                          base_picture_->format->BytesPerPixel != screen->format->BytesPerPixel)) {
        SDL_FreeSurface(base_picture_);
        base_picture_ = nullptr;
    }
    if (!base_picture_)
        base_picture_ = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
    if (!base_picture_)
        return false;
    paint_level_backdrop(base_picture_);
    // With no settled picture yet the bare backdrop stays, which is what settle measures a new one
    // against.
    if (base_ >= 0)
        put_back(map_.settled[static_cast<std::size_t>(base_)], base_picture_);
    return true;
}

// The span's first frame leaves the field as its later frames find it but for what the span's
// history changes: the pictures kept are what differs from this one, kept once.
void PictureKeeper::settle(int frames)
{
    // The interval counts from the span's start, not from this frame, so repeated passes keep the
    // same frames.
    kept_ = wrecks_[next_].start;
    auto known = std::find_if(map_.settled.begin(), map_.settled.end(),
                              [&](const PictureSnapshot& settled) { return settled.frame == frames; });
    base_ = known == map_.settled.end() ? -1 : static_cast<int>(known - map_.settled.begin());
    if (!lay_base()) {
        base_ = -1;
        return;
    }
    if (base_ >= 0)
        return;
    PictureSnapshot settled = take_snapshot(frames, screen, base_picture_);
    // Over the limit base_ stays -1, and the whole span goes without pictures.
    if (map_.snapshot_bytes + settled.size() > SeekMap::MAX_SNAPSHOT_BYTES)
        return;
    map_.snapshot_bytes += settled.size();
    put_back(settled, base_picture_);
    base_ = static_cast<int>(map_.settled.size());
    map_.settled.push_back(std::move(settled));
}

void PictureKeeper::keep(int frames)
{
    // The list stays sorted by frame: `at` is both the place to look for a duplicate and the place
    // to insert.
    auto at = std::lower_bound(map_.snapshots.begin(), map_.snapshots.end(), frames,
                               [](const PictureSnapshot& s, int frame) { return s.frame < frame; });
    if (at != map_.snapshots.end() && at->frame == frames)
        return;
    PictureSnapshot snapshot = take_snapshot(frames, screen, base_picture_);
    snapshot.settled = base_;
    if (map_.snapshot_bytes + snapshot.size() > SeekMap::MAX_SNAPSHOT_BYTES)
        return;
    map_.snapshot_bytes += snapshot.size();
    map_.snapshots.insert(at, std::move(snapshot));
}
