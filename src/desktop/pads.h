#pragma once
#include <SDL.h>

#include "desktop/pad_mapping.h"

// Opens every joystick present (SDL 1.2 sees no pad plugged in later); one that cannot be
// opened or makes no sense as a pad is skipped with a line on standard error.
void open_pads(bool game_controller_layout);

// A key's press or release as SDL reports it.
SDL_Event key_event(SDLKey key, bool down);

// The key presses and releases a joystick event means, handed out one at a time.
class PadKeys {
public:
    // Takes a joystick event; false when it is none.
    bool take(const SDL_Event& event);
    // The next key event the pads made, into `event`; false when there is none left.
    bool next(SDL_Event* event);
    // Forgets every direction held and every key not yet handed out: the next push of a stick
    // steers again. The keys already handed out are the platform's to release.
    void let_go();

private:
    static constexpr int WAITING = 16;
    PadState pads_[256];
    KeyChange waiting_[WAITING] = {};
    int first_ = 0, count_ = 0;
};
