#pragma once
#include "base/platform.h"

// A platform that stands between the game and another and passes everything on; the replay's
// recorder and playback change only what they must.
class Between : public Platform {
public:
    explicit Between(Platform& inner) : inner_(inner) {}
    Uint32 ticks() override { return inner_.ticks(); }
    void delay(Uint32 ms) override { inner_.delay(ms); }
    int poll_event(SDL_Event* event) override { return inner_.poll_event(event); }
    void update_rects(SDL_Surface* surface, int count, SDL_Rect* rects) override
    {
        inner_.update_rects(surface, count, rects);
    }
    void flip(SDL_Surface* surface) override { inner_.flip(surface); }

protected:
    Platform& inner_;
};
