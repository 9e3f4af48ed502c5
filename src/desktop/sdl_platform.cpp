#include "screen/dirty_rects.h"
#include "shell/platform.h"

namespace {

// sdl12-compat, SDL 1.2 built on SDL 2, reports itself as 1.2.50 and later.
bool linked_to_sdl12_compat()
{
    const SDL_version* v = SDL_Linked_Version();
    return v->major == 1 && v->minor == 2 && v->patch >= 50;
}

class SdlPlatform final : public Platform {
public:
    Uint32 ticks() override { return SDL_GetTicks(); }
    void delay(Uint32 ms) override { SDL_Delay(ms); }
    int poll_event(SDL_Event* event) override { return SDL_PollEvent(event); }
    void update_rects(SDL_Surface* surface, int count, SDL_Rect* rects) override
    {
        if (!presents_late_) {
            SDL_UpdateRects(surface, count, rects);
            return;
        }
        // sdl12-compat hands each rectangle to SDL 2 on its own, at a cost far above its pixels';
        // an element's erased and drawn rectangles mostly overlap and can go as one.
        if (count <= MAX_RECTS)
            SDL_UpdateRects(surface, merge_overlapping(rects, count, merged_), merged_);
        else
            SDL_UpdateRects(surface, count, rects);
        // It keeps a partial update until its next SDL_Delay, which presents it first: that was
        // in the frame's sleep, so a play frame lasted 16 ms plus the present. Presenting now
        // puts that cost inside the 16 ms and the pixels on the screen at once.
        SDL_Delay(0);
    }
    void flip(SDL_Surface* surface) override { SDL_Flip(surface); }

private:
    bool presents_late_ = linked_to_sdl12_compat();
    SDL_Rect merged_[MAX_RECTS];
};

}  // namespace

Platform& system_platform()
{
    static SdlPlatform sdl_platform;
    return sdl_platform;
}
