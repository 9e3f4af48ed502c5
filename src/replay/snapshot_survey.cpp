#include "replay/snapshot_survey.h"

#include <algorithm>
#include <cstring>

#include "base/screen.h"
#include "play/progress.h"
#include "replay/replay_games.h"
#include "replay/unwatched.h"

namespace {

void copy_picture(SDL_Surface* from, SDL_Surface* to)
{
    std::memcpy(to->pixels, from->pixels, static_cast<std::size_t>(from->pitch) * from->h);
}

class SnapshotWatch final : public FrameWatch {
public:
    SnapshotWatch(SeekMap& map, SDL_Surface* drawn, SDL_Surface* settled)
        : map_(map), drawn_(drawn), settled_(settled)
    {
        for (const DrawnSpan& span : map.spans)
            (span.burst ? bursts_ : wrecks_).push_back(span);
    }
    void frame_begun(int frames) override
    {
        while (next_ < wrecks_.size() && wrecks_[next_].last < frames) {
            ++next_;
            stop();
        }
        if (next_ >= wrecks_.size() || frames < wrecks_[next_].start || in_burst_)
            return;
        if (!screen) {
            if (frames == wrecks_[next_].start)
                start(frames);
            return;
        }
        if (frames == settled_at_) {
            settle(frames);
            return;
        }
        bool burst = std::any_of(bursts_.begin(), bursts_.end(), [&](const DrawnSpan& s) { return s.start == frames; });
        if (base_ < 0 || (!burst && frames - kept_ < SNAPSHOT_FRAMES))
            return;
        PictureSnapshot snapshot = take_snapshot(frames, drawn_, settled_);
        snapshot.settled = base_;
        keep(std::move(snapshot));
        // A seek into a burst draws its frames from its start; the span ends with it.
        if (burst) {
            stop();
            in_burst_ = true;
        }
    }

private:
    // From the backdrop drawn whole, as a seek from the span's start draws it.
    void start(int frames)
    {
        kept_ = frames;
        settled_at_ = frames + 1;
        base_ = -1;
        screen = drawn_;
        draw_level_backdrop();
        copy_picture(drawn_, settled_);
    }
    // The span's first frame leaves the field as its later frames find it but for what the span's
    // history changes: the pictures kept are what differs from this one, kept once.
    void settle(int frames)
    {
        PictureSnapshot settled = take_snapshot(frames, drawn_, settled_);
        copy_picture(drawn_, settled_);
        if (bytes_ + settled.size() > SeekMap::MAX_SNAPSHOT_BYTES)
            return;
        bytes_ += settled.size();
        base_ = static_cast<int>(map_.settled.size());
        map_.settled.push_back(std::move(settled));
    }
    void stop()
    {
        screen = nullptr;
        in_burst_ = false;
    }
    void keep(PictureSnapshot snapshot)
    {
        kept_ = snapshot.frame;
        if (bytes_ + snapshot.size() > SeekMap::MAX_SNAPSHOT_BYTES)
            return;
        bytes_ += snapshot.size();
        map_.snapshots.push_back(std::move(snapshot));
    }

    SeekMap& map_;
    SDL_Surface* drawn_;
    SDL_Surface* settled_;
    std::vector<DrawnSpan> wrecks_, bursts_;
    std::size_t next_ = 0;
    int settled_at_ = -1;
    int base_ = -1;  // the span's settled picture in map_.settled
    int kept_ = 0;
    bool in_burst_ = false;  // from a burst's start inside the span to the span's end
    std::size_t bytes_ = 0;
};

}  // namespace

void keep_snapshots(const Replay& replay, SeekMap& map)
{
    SDL_Surface* shown = screen;
    if (!shown)
        return;
    SDL_Surface* drawn = SDL_ConvertSurface(shown, shown->format, SDL_SWSURFACE);
    SDL_Surface* settled = SDL_ConvertSurface(shown, shown->format, SDL_SWSURFACE);
    if (drawn && settled) {
        screen = nullptr;
        SnapshotWatch watch(map, drawn, settled);
        Unwatched nothing;
        play_back(replay, nothing, &watch);
    }
    screen = shown;
    SDL_FreeSurface(drawn);
    SDL_FreeSurface(settled);
}
