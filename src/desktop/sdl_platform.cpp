#include <cstdlib>
#include <cstring>
#include <string>

#include "base/platform.h"
#include "base/rect_merge.h"
#include "desktop/pads.h"
#include "desktop/sdl2.h"
#include "desktop/window_size.h"

namespace {

bool is_full_screen_key(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return false;
    SDLKey key = event.key.keysym.sym;
    return key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0);
}

// sdl12-compat replaces its first window while starting and reports that window's going as the
// application's: the window's own state, asked afterwards, is the one that counts.
bool is_minimised(const SDL_Event& event)
{
    return event.type == SDL_ACTIVEEVENT && !event.active.gain && (event.active.state & SDL_APPACTIVE) &&
           !(SDL_GetAppState() & SDL_APPACTIVE);
}

void show_whole_picture()
{
    if (SDL_Surface* surface = SDL_GetVideoSurface())
        SDL_UpdateRect(surface, 0, 0, 0, 0);
}

// gamescope shows one application at a time, on the whole screen.
bool starts_full_screen()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return desktop && std::strcmp(desktop, "gamescope") == 0;
}

void toggle_full_screen()
{
    SDL_Surface* surface = SDL_GetVideoSurface();
    // The game draws only what changed; the new window gets the whole picture once.
    if (surface && SDL_WM_ToggleFullScreen(surface))
        show_whole_picture();
}

// The keys handed to the game pressed and not yet released.
class HeldKeys {
public:
    void note(const SDL_Event& event)
    {
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
            return;
        SDLKey key = event.key.keysym.sym;
        if (key >= 0 && key < SDLK_LAST)
            held_[key] = event.type == SDL_KEYDOWN;
    }
    // The release of one key still held, into `event`; false when none is.
    bool release(SDL_Event* event)
    {
        for (int key = 0; key < SDLK_LAST; ++key) {
            if (held_[key]) {
                held_[key] = false;
                *event = key_event(static_cast<SDLKey>(key), false);
                return true;
            }
        }
        return false;
    }

private:
    bool held_[SDLK_LAST] = {};
};

class SdlPlatform final : public Platform {
public:
    SdlPlatform()
    {
        if (starts_full_screen())
            toggle_full_screen();
    }
    Uint32 ticks() override { return SDL_GetTicks(); }
    void delay(Uint32 ms) override { SDL_Delay(ms); }
    int poll_event(SDL_Event* event) override
    {
        for (;;) {
            if (letting_go_ && held_.release(event))
                return 1;
            letting_go_ = false;
            if (pad_keys_.next(event))
                return handed_out(*event);
            if (!SDL_PollEvent(event))
                return 0;
            if (is_minimised(*event)) {
                if (hold_while_minimised(event))
                    return 1;
            } else if (event->type == SDL_VIDEOEXPOSE) {
                // The one redraw of a window shown again: classic SDL 1.2 repaints by itself.
                show_whole_picture();
            } else if (is_full_screen_key(*event)) {
                if (event->type == SDL_KEYDOWN)
                    toggle_full_screen();
            } else if (!pad_keys_.take(*event)) {
                return handed_out(*event);
            }
        }
    }
    void update_rects(SDL_Surface* surface, int count, SDL_Rect* rects) override
    {
        if (!presents_late_) {
            SDL_UpdateRects(surface, count, rects);
            return;
        }
        // sdl12-compat hands each rectangle to SDL 2 on its own, at a cost far above its pixels';
        // an element's erased and drawn rectangles mostly overlap and can go as one.
        RectList shown = merged_.of(rects, count);
        SDL_UpdateRects(surface, shown.count, shown.rects);
        // It keeps a partial update until its next SDL_Delay, which presents it first: that was
        // in the frame's sleep, so a play frame lasted 16 ms plus the present. Presenting now
        // puts that cost inside the 16 ms and the pixels on the screen at once.
        SDL_Delay(0);
    }
    void flip(SDL_Surface* surface) override { SDL_Flip(surface); }

private:
    int handed_out(const SDL_Event& event)
    {
        held_.note(event);
        return 1;
    }

    // Nobody sees a minimised window: no frame runs until it is back, and the game sleeps as
    // SDL_WaitEvent does. A quit still comes through at once (true, in `event`). The events that come
    // with the window's return stay queued, its expose among them. Whatever the player let go
    // meanwhile never reaches the game (the window has no focus, and SDL 2 passes on no pad input
    // then), so the game lets go of every key and pad direction, as the page does when hidden.
    // The wait is SDL_WaitEvent's, without its null event (some sdl12-compat releases copy the
    // event into the null pointer). The window's state is asked before each event is taken: under
    // sdl12-compat it can tell of the window's return while no event has, and the event may come
    // only with the next input (a stick's release was seen held back 20 s until then).
    bool hold_while_minimised(SDL_Event* event)
    {
        for (;;) {
            SDL_PumpEvents();
            if (SDL_GetAppState() & SDL_APPACTIVE)
                break;
            int found = SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_ALLEVENTS);
            if (found < 0)
                break;
            if (found == 0)
                SDL_Delay(10);
            else if (event->type == SDL_QUIT || is_alt_f4(*event))
                return true;
        }
        pad_keys_.let_go();
        letting_go_ = true;
        return false;
    }

    bool presents_late_ = on_sdl12_compat();
    HeldKeys held_;
    bool letting_go_ = false;
    MergedRects merged_;
    PadKeys pad_keys_;
};

}  // namespace

Platform& system_platform()
{
    static SdlPlatform sdl_platform;
    return sdl_platform;
}

int init_video()
{
    // sdl12-compat reads these when SDL starts; a player's own setting wins.
    bool compat = on_sdl12_compat();
    if (compat) {
        setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
        setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return -1;
    int w = 0, h = 0;
    // ... and this one when the window opens.
    if (compat && usable_area(&w, &h))
        setenv("SDL12COMPAT_WINDOW_SCALING", std::to_string(window_scale(w, h)).c_str(), 0);
    // Read as sdl12-compat reads it: a number, on unless 0.
    const char* controllers = std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    open_pads(compat && controllers && std::atoi(controllers) != 0);
    return 0;
}
