/*
 * Opens the joysticks and turns their input into queued key events. open_pads picks the button
 * layout that PadKeys::take later reads from the shared variable, so it has to run before events
 * are taken. take passes each event through map_pad_event into a ring of pending changes, and next
 * hands them out oldest first.
 */
#include "desktop/pads.h"

#include <cstdio>

#include "desktop/sdl2.h"

namespace {

PadLayout layout = RAW_PAD;

}  // namespace

void open_pads(bool game_controller_layout)
{
    layout = game_controller_layout ? GAME_CONTROLLER_PAD : RAW_PAD;
    // sdl12-compat (1.2.60) opens pads as SDL 2 game controllers but leaves SDL 2's
    // game-controller subsystem down, and only that turns a pad's input into the controller
    // events sdl12-compat passes on: without it no button or stick would ever reach the game.
    auto init_sdl2 = sdl2_function<int (*)(Uint32)>("SDL_InitSubSystem");
    // A failure here only warns; the joysticks are still tried below.
    if (game_controller_layout && init_sdl2 && init_sdl2(SDL2_INIT_GAMECONTROLLER) < 0)
        std::fprintf(stderr, "Warning: no game controllers: %s\n", SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "Warning: no game controllers: %s\n", SDL_GetError());
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        SDL_Joystick* stick = SDL_JoystickOpen(i);
        const char* name = SDL_JoystickName(i);
        if (!stick) {
            std::fprintf(stderr, "Warning: game controller %d (%s) cannot be opened: %s\n", i, name ? name : "",
                         SDL_GetError());
            continue;
        }
        if (const char* fault = pad_fault(SDL_JoystickNumAxes(stick), SDL_JoystickNumHats(stick),
                                          SDL_JoystickNumButtons(stick))) {
            std::fprintf(stderr, "Warning: game controller %d (%s) is left out: %s\n", i, name ? name : "", fault);
            SDL_JoystickClose(stick);
        }
    }
    SDL_JoystickEventState(SDL_ENABLE);
}

bool PadKeys::take(const SDL_Event& event)
{
    Uint8 which;
    switch (event.type) {
    case SDL_JOYAXISMOTION: which = event.jaxis.which; break;
    case SDL_JOYHATMOTION: which = event.jhat.which; break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: which = event.jbutton.which; break;
    // Ball motion counts as taken although it maps to no key.
    case SDL_JOYBALLMOTION: return true;
    default: return false;
    }
    KeyChange changes[MAX_KEY_CHANGES];
    // The pad number is a byte, so it cannot index past the 256 states.
    int n = map_pad_event(layout, pads_[which], event, changes);
    // The ring wraps: with first_ 14 and count_ 3 the next change goes into slot 1.
    for (int i = 0; i < n && count_ < WAITING; ++i)
        waiting_[(first_ + count_++) % WAITING] = changes[i];
    return true;
}

bool PadKeys::next(SDL_Event* event)
{
    if (count_ == 0)
        return false;
    KeyChange change = waiting_[first_];
    first_ = (first_ + 1) % WAITING;
    --count_;
    *event = key_event(change.key, change.down);
    return true;
}

void PadKeys::let_go()
{
    // A stick resting between the two thresholds counts as centred after this, until it passes
    // STICK_PRESS again.
    for (PadState& pad : pads_)
        pad = PadState{};
    first_ = count_ = 0;
}

SDL_Event key_event(SDLKey key, bool down)
{
    // Zeroed, so the key carries no modifiers.
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    return event;
}
