#pragma once
#include <SDL.h>

#include "replay/playback.h"
#include "replay/seek_map.h"

// Keeps pictures inside the wrecks' leftover spans of `map.spans` from what a playback draws
// anyway, the viewer's as it plays and a seek's unseen frames alike: as a span's second frame
// begins, its settled picture, against the level's backdrop; then every SNAPSHOT_FRAMES frames
// from its start and as each burst inside it begins, against the settled one (a seek into a
// burst draws it from its start, so the span keeps nothing after). Each is taken as a frame's
// events are handed over, when `screen` holds the game's own pixels (the viewer's covers are
// taken off the picture whenever it has been shown), and none is taken twice.
constexpr int SNAPSHOT_FRAMES = 240;

class PictureKeeper final : public FrameWatch {
public:
    // `from`: the kept picture a seek lays as its pictures start, or nullptr.
    PictureKeeper(SeekMap& map, const PictureSnapshot* from);
    ~PictureKeeper();
    PictureKeeper(const PictureKeeper&) = delete;
    PictureKeeper& operator=(const PictureKeeper&) = delete;
    void frame_begun(int frames) override;

private:
    bool burst_begins(int frames) const;
    bool lay_base();
    void settle(int frames);
    void keep(int frames);

    SeekMap& map_;
    int from_frame_ = -1;
    int from_settled_ = -1;
    std::vector<DrawnSpan> wrecks_;
    std::size_t next_ = 0;
    int base_ = -1;  // the span's settled picture in map_.settled
    int kept_ = 0;
    bool done_ = false;  // a burst inside the span has begun
    // The backdrop with the span's settled picture laid on it: what the pictures kept differ from.
    SDL_Surface* base_picture_ = nullptr;
};
