/*
 * Translates between SDL events and the smaller records a replay keeps. The recorder uses
 * to_replay_event and playback to_sdl_event, so a kind added to one needs its counterpart in the
 * other. Fields the record leaves out come back as zero.
 */
#include "replay/replay_events.h"

#include <cstring>

bool to_replay_event(const SDL_Event& event, int frame, ReplayEvent& kept)
{
    // Starting as QUIT leaves the SDL_QUIT case nothing to fill in. kept is overwritten even for
    // an event that is refused, so callers must test the result first.
    kept = ReplayEvent{frame, ReplayEventKind::QUIT, 0, 0};
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        kept.kind = event.type == SDL_KEYDOWN ? ReplayEventKind::KEY_DOWN : ReplayEventKind::KEY_UP;
        kept.code = event.key.keysym.sym;
        // Sixteen bits is the most that decoding accepts for the modifiers.
        kept.mod = event.key.keysym.mod & 0xffff;
        // The same upper limit as in read_other: a symbol outside it would make the whole file
        // unreadable.
        return event.key.keysym.sym > SDLK_UNKNOWN && event.key.keysym.sym < SDLK_LAST;
    case SDL_MOUSEMOTION:
        // The loops read the pointer's x alone.
        kept.kind = ReplayEventKind::MOTION;
        kept.code = event.motion.x;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        kept.kind = event.type == SDL_MOUSEBUTTONDOWN ? ReplayEventKind::BUTTON_DOWN : ReplayEventKind::BUTTON_UP;
        kept.code = event.button.button;
        return true;
    case SDL_QUIT:
        return true;
    default:
        return false;
    }
}

SDL_Event to_sdl_event(const ReplayEvent& kept)
{
    SDL_Event event;
    // Clears the fields not set below, which would otherwise hold whatever was on the stack.
    std::memset(&event, 0, sizeof event);
    switch (kept.kind) {
    case ReplayEventKind::KEY_DOWN:
    case ReplayEventKind::KEY_UP: {
        bool down = kept.kind == ReplayEventKind::KEY_DOWN;
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = static_cast<SDLKey>(kept.code);
        event.key.keysym.mod = static_cast<SDLMod>(kept.mod);
        break;
    }
    case ReplayEventKind::MOTION:
        event.type = SDL_MOUSEMOTION;
        event.motion.x = static_cast<Uint16>(kept.code);
        break;
    case ReplayEventKind::BUTTON_DOWN:
    case ReplayEventKind::BUTTON_UP: {
        bool down = kept.kind == ReplayEventKind::BUTTON_DOWN;
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.button = static_cast<Uint8>(kept.code);
        break;
    }
    case ReplayEventKind::QUIT:
        event.type = SDL_QUIT;
        break;
    }
    return event;
}
