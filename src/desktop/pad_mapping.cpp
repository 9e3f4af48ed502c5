/*
 * Turns joystick events into key presses and releases. Axis, hat and d-pad events each update
 * their own field of the pad's state, then the three are settled into one direction and compared
 * with the arrow held; the other mapped buttons become keys directly. Each pad needs its own
 * PadState, kept from event to event.
 */
#include "desktop/pad_mapping.h"

namespace {

// Taking a direction needs STICK_PRESS, keeping it only STICK_RELEASE, so a stick trembling near
// one threshold does not tap the key.
int stick_direction(int was, int value)
{
    if (value >= STICK_PRESS)
        return 1;
    if (value <= -STICK_PRESS)
        return -1;
    if (was == 1 && value >= STICK_RELEASE)
        return 1;
    if (was == -1 && value <= -STICK_RELEASE)
        return -1;
    return 0;
}

int hat_direction(Uint8 value)
{
    // Diagonals carry the left or right bit too, so up-left steers left.
    if (value & SDL_HAT_LEFT)
        return -1;
    return (value & SDL_HAT_RIGHT) ? 1 : 0;
}

// The d-pad wins over the hat and the hat over the stick: a pad's digital controls are the
// deliberate ones.
int steering(const PadState& pad)
{
    if (pad.dpad)
        return pad.dpad;
    return pad.hat ? pad.hat : pad.stick;
}

SDLKey arrow(int direction) { return direction < 0 ? PAD_LEFT_KEY : PAD_RIGHT_KEY; }

int steer(PadState& pad, KeyChange (&out)[MAX_KEY_CHANGES])
{
    int now = steering(pad);
    if (now == pad.held)
        return 0;
    // From left to right, -1 to 1, this writes left's release, then right's press, and returns 2,
    // all that `out` holds.
    int n = 0;
    if (pad.held)
        out[n++] = {arrow(pad.held), false};
    if (now)
        out[n++] = {arrow(now), true};
    pad.held = now;
    return n;
}

int button(const PadLayout& layout, PadState& pad, int which, bool down, KeyChange (&out)[MAX_KEY_CHANGES])
{
    if (which == layout.dpad_left || which == layout.dpad_right) {
        int direction = which == layout.dpad_left ? -1 : 1;
        // Left down, right down, left up: the last finds `dpad` at 1 and leaves it, so right stays
        // held.
        if (down)
            pad.dpad = direction;
        else if (pad.dpad == direction)
            pad.dpad = 0;
        return steer(pad, out);
    }
    SDLKey key;
    // Button numbers start at 0, so a control the layout sets to -1 matches none.
    if (which == layout.fire)
        key = PAD_FIRE_KEY;
    else if (which == layout.start)
        key = PAD_START_KEY;
    else if (which == layout.back)
        key = PAD_BACK_KEY;
    else if (which == layout.dpad_up)
        key = PAD_UP_KEY;
    else if (which == layout.dpad_down)
        key = PAD_DOWN_KEY;
    else
        return 0;
    out[0] = {key, down};
    return 1;
}

}  // namespace

int map_pad_event(const PadLayout& layout, PadState& pad, const SDL_Event& event,
                  KeyChange (&out)[MAX_KEY_CHANGES])
{
    switch (event.type) {
    case SDL_JOYAXISMOTION:
        if (event.jaxis.axis != 0)
            return 0;
        pad.stick = stick_direction(pad.stick, event.jaxis.value);
        return steer(pad, out);
    case SDL_JOYHATMOTION:
        if (event.jhat.hat != 0)
            return 0;
        pad.hat = hat_direction(event.jhat.value);
        return steer(pad, out);
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return button(layout, pad, event.jbutton.button, event.type == SDL_JOYBUTTONDOWN, out);
    default:
        return 0;
    }
}

// The first fault found is the one told; 255 of each still passes.
const char* pad_fault(int axes, int hats, int buttons)
{
    if (axes < 0 || hats < 0 || buttons < 0)
        return "it reports no controls";
    if (buttons == 0)
        return "it has no buttons";
    // SDL 1.2 numbers axes, hats and buttons in a byte; more than that is not a pad.
    if (axes > 255 || hats > 255 || buttons > 255)
        return "it reports more controls than a pad has";
    return nullptr;
}
