/*
 * Remembers where a burst frame's draws leave the generator, in a vector kept sorted by starting
 * state, then frame, for binary search. burst_frame tries take first; on a miss it makes the draws
 * and calls keep with the state saved before them.
 */
#include "play/burst_leaps.h"

#include <algorithm>

#include "play/random.h"

namespace {

BurstLeaps* leaps_in_use = nullptr;

}  // namespace

bool BurstLeaps::take(int frame) const
{
    std::uint32_t from = random_state();
    auto at = std::lower_bound(leaps_.begin(), leaps_.end(), Leap{from, 0, frame}, [](const Leap& a, const Leap& b) {
        return a.from != b.from ? a.from < b.from : a.frame < b.frame;
    });
    if (at == leaps_.end() || at->from != from || at->frame != frame)
        return false;
    // random_seed replaces 0, but xorshift never reaches 0 from a nonzero state, so `to` is
    // restored exactly.
    random_seed(at->to);
    return true;
}

void BurstLeaps::keep(int frame, std::uint32_t from)
{
    // Once full, new frames are not stored and take their draws each time.
    if (leaps_.size() >= MAX_LEAPS)
        return;
    Leap leap{from, random_state(), frame};
    auto at = std::lower_bound(leaps_.begin(), leaps_.end(), leap, [](const Leap& a, const Leap& b) {
        return a.from != b.from ? a.from < b.from : a.frame < b.frame;
    });
    if (at == leaps_.end() || at->from != from || at->frame != frame)
        leaps_.insert(at, leap);
}

void set_burst_leaps(BurstLeaps* leaps) { leaps_in_use = leaps; }

BurstLeaps* burst_leaps() { return leaps_in_use; }
