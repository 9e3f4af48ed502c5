#pragma once
#include <SDL.h>

#include <functional>
#include <map>
#include <vector>

#include "base/frame_count.h"
#include "base/platform.h"

// Virtual time, scripted input and a shadow of the display for tests.
// A frame is one batch of polling, counted as the game's replays count it (base/frame_count.h):
// the n-th time a loop empties the queue ends frame n (from 1).
// Events scheduled for frame n are delivered in the n-th batch, in the order they were scheduled.
// The shadow holds exactly what reached the display through update_rects and flip.
class VirtualPlatform final : public Platform {
public:
    explicit VirtualPlatform(SDL_Surface* screen);
    ~VirtualPlatform() override;

    Uint32 ticks() override { return now_; }
    void delay(Uint32 ms) override;
    int poll_event(SDL_Event* event) override;
    void update_rects(SDL_Surface* surface, int count, SDL_Rect* rects) override;
    void flip(SDL_Surface* surface) override;

    void at_frame(int frame, const SDL_Event& event);
    // Called before each batch is delivered with the batch's frame number; it may add events
    // for that frame with at_frame.
    std::function<void(int frame)> before_batch;
    // Called at the end of every frame (when a loop sleeps out its frame).
    std::function<void()> frame_end;
    // Called after every update_rects and flip, once the shadow holds what was shown.
    std::function<void()> after_show;
    // Work each frame takes in virtual time, added before the loop reads the clock at its end.
    Uint32 work_ms = 0;

    int frame() const { return frames_.ended(); }
    Uint32 now() const { return now_; }
    int flips() const { return flips_; }
    int updates() const { return updates_; }
    int delays() const { return delays_; }
    const std::vector<Uint32>& delay_lengths() const { return delay_lengths_; }
    const std::vector<SDL_Rect>& last_update() const { return last_update_; }
    bool shown_equals_screen() const;
    SDL_Surface* shown() const { return shadow_; }

private:
    void copy_to_shadow(const SDL_Rect& rect);

    SDL_Surface* screen_;
    SDL_Surface* shadow_;
    Uint32 now_ = 1000;
    FrameCount frames_;
    int flips_ = 0;
    int updates_ = 0;
    int delays_ = 0;
    std::vector<Uint32> delay_lengths_;
    std::vector<SDL_Rect> last_update_;
    std::map<int, std::vector<SDL_Event>> script_;
    std::vector<SDL_Event> pending_;
};

SDL_Event key_down(SDLKey sym, SDLMod mod = KMOD_NONE);
SDL_Event key_up(SDLKey sym);
SDL_Event mouse_motion(int x, int y);
SDL_Event mouse_button(int x, int y);
SDL_Event quit_event();
// A pad's events, as SDL 1.2 reports them for joystick 0.
SDL_Event joy_axis(int axis, int value);
SDL_Event joy_hat(int hat, Uint8 value);
SDL_Event joy_button(int button, bool down);
