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

// What a survey of a replay keeps for its seeks: the spans, pictures kept inside the wrecks'
// leftover spans (a seek there draws from the last one before the frame sought), and the ends
// of the burst frames' draws. Bounded: at most MAX_SNAPSHOT_BYTES of pictures, and the leaps'
// own limit.
struct SeekMap {
    static constexpr std::size_t MAX_SNAPSHOT_BYTES = 1 << 20;
    std::vector<DrawnSpan> spans;
    std::vector<PictureSnapshot> snapshots;  // by frame
    std::vector<PictureSnapshot> settled;    // each span's first frame, against the backdrop
    BurstLeaps leaps;
};
