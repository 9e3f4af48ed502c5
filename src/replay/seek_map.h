#pragma once
#include <vector>

#include "play/burst_leaps.h"
#include "replay/picture_snapshot.h"

// A replay's spans of frames whose pictures build on the picture at their start (a burst, the
// chips a wreck leaves): a seek into one draws from its start, unseen, up to the frame sought.
struct DrawnSpan {
    int start, last;
    bool burst;
};

// What the viewer keeps of a replay for its seeks: the spans and the ends of the burst frames'
// draws, from its survey by the rules alone as it opens, and the pictures its playbacks kept
// inside the wrecks' leftover spans since (picture_keeper.h): a seek there draws from the last
// one before the frame sought. Bounded: at most MAX_SNAPSHOT_BYTES of pictures, and the leaps'
// own limit.
struct SeekMap {
    static constexpr std::size_t MAX_SNAPSHOT_BYTES = 1 << 20;
    std::vector<DrawnSpan> spans;
    std::vector<PictureSnapshot> snapshots;  // by frame
    std::vector<PictureSnapshot> settled;    // spans' first frames, against the backdrop
    std::size_t snapshot_bytes = 0;          // of both
    BurstLeaps leaps;
};
