#pragma once
#include <cstdint>
#include <vector>

// An unseen burst frame takes some 11,000 draws, and where they leave the generator depends only
// on where it stood and on the frame's number. A table of those ends, filled as a replay is first
// played by the rules alone, lets later playbacks of it (a seek's) take each such frame at once.
// The game itself never sets one: then every draw is taken.
class BurstLeaps {
public:
    static constexpr std::size_t MAX_LEAPS = 32768;  // 384 KiB, some 1,000 bursts
    // Takes the generator to where frame `frame`'s draws leave it from here, if the table knows.
    bool take(int frame) const;
    // Frame `frame`'s draws took the generator from `from` to where it stands now.
    void keep(int frame, std::uint32_t from);
    std::size_t size() const { return leaps_.size(); }
    std::size_t bytes() const { return leaps_.size() * sizeof(Leap); }

private:
    struct Leap {
        std::uint32_t from, to;
        int frame;
    };
    std::vector<Leap> leaps_;  // by `from`, then by frame
};

// The table unseen burst frames take from and add to, or nullptr for none.
void set_burst_leaps(BurstLeaps* leaps);
BurstLeaps* burst_leaps();
