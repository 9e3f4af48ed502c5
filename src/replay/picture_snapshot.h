#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

// The picture as a frame's events are handed over (its erase pass done) where it differs from
// another: from the level's backdrop drawn whole, or from its span's settled picture, itself
// kept against the backdrop (picture_keeper.h).
struct PictureSnapshot {
    int frame = 0;
    int settled = -1;  // the settled picture it differs from (seek_map.h), or -1 for the backdrop
    struct Run {
        std::uint32_t offset, bytes;  // into the pixels of a surface whose rows are `pitch` apart
    };
    std::uint32_t pitch = 0;
    std::vector<Run> runs;
    std::vector<Uint8> pixels;  // the runs' bytes, one after the other
    std::size_t size() const { return sizeof *this + runs.size() * sizeof(Run) + pixels.size(); }
};

// What `picture` holds where it differs from `backdrop`, a surface of the same size and format,
// its rows as far apart as they are or not.
PictureSnapshot take_snapshot(int frame, SDL_Surface* picture, SDL_Surface* backdrop);
// Lays the snapshot's runs onto `picture`, which holds what it differs from: a surface of the same
// size and format, its rows as far apart as they are or not.
void put_back(const PictureSnapshot& snapshot, SDL_Surface* picture);
