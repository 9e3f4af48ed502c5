#pragma once
#include <SDL.h>

#include "replay/playback.h"

// A seek: a playback by the rules alone (`screen` null) that gets its pictures back as frame
// `from` begins. The level's backdrop is then drawn whole, so that frame's picture, and every
// later one, is the one a playback with pictures throughout shows. The burst's pictures build
// on each other: from a frame inside a burst they are exact again only from its end, so a seek
// there starts them at the frame that sets the burst off (seek.h).
class PicturesFrom final : public FrameWatch {
public:
    PicturesFrom(int from, SDL_Surface* shown) : from_(from), shown_(shown) {}
    void frame_begun(int frames) override;

private:
    int from_;
    SDL_Surface* shown_;
};
