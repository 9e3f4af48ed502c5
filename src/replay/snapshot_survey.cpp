#include "replay/snapshot_survey.h"

#include <algorithm>
#include <cstring>

#include "base/screen.h"
#include "play/progress.h"
#include "replay/replay_games.h"
#include "replay/unwatched.h"

namespace {

// The chips left are looked for this often while pictures are drawn.
constexpr int LOOK_FRAMES = 16;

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
        if (next_ >= wrecks_.size() || frames < wrecks_[next_].start)
            return;
        if (!screen) {
            if (frames == wrecks_[next_].start)
                start(frames, true);
            else if (std::binary_search(map_.wrecks.begin(), map_.wrecks.end(), frames))
                start(frames, false);
            if (screen && frames != wrecks_[next_].start) {
                PictureSnapshot fresh;
                fresh.frame = frames;
                keep(std::move(fresh));
            }
            return;
        }
        if (frames == settled_at_) {
            std::memcpy(settled_->pixels, drawn_->pixels, static_cast<std::size_t>(drawn_->pitch) * drawn_->h);
            return;
        }
        bool burst = std::any_of(bursts_.begin(), bursts_.end(), [&](const DrawnSpan& s) { return s.start == frames; });
        if (!burst && (frames - kept_) % LOOK_FRAMES != 0)
            return;
        PictureSnapshot snapshot = take_snapshot(frames, drawn_, settled_);
        bool gone = snapshot.runs.empty();
        if (burst || gone || frames - kept_ >= SNAPSHOT_FRAMES)
            keep(std::move(snapshot));
        // A burst's frames are drawn by a seek into them from its start; the span ends with it.
        if (burst || gone)
            stop();
    }

private:
    // From the backdrop drawn whole, which is all a seek from here needs. A span's first frame
    // then leaves the field as the frames of the span should find it but for the chips left: the
    // picture they are looked for against.
    void start(int frames, bool span_start)
    {
        kept_ = frames;
        screen = drawn_;
        draw_level_backdrop();
        if (span_start)
            settled_at_ = frames + 1;
    }
    void stop() { screen = nullptr; }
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
    int settled_at_ = -1;
    std::vector<DrawnSpan> wrecks_, bursts_;
    std::size_t next_ = 0;
    int kept_ = 0;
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
