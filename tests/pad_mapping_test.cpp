/*
 * Feeds hand-made pad events through map_pad_event and checks which key presses and releases come
 * out, with no device or event queue involved. A table lists cases as a layout plus a sequence of
 * steps, and one test walks each sequence with a single PadState, so a step's expected keys depend
 * on the steps before it. Two further tests cover events that give no key and the axis, hat and
 * button counts that pad_fault accepts or refuses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/pad_mapping.h"
#include "harness/virtual_platform.h"

namespace {

// One step of a case: the event and the key changes it must give, written as
// "+RIGHT" (pressed) and "-LEFT" (released), in order, separated by spaces.
struct Step {
    SDL_Event event;
    std::string keys;
};

struct Case {
    const char* name;
    // Decides what a button number means: button 13 gives nothing under RAW_PAD but "+LEFT" under
    // GAME_CONTROLLER_PAD.
    PadLayout layout;
    std::vector<Step> steps;
};

// The names must match the spelling in the table. A key without a name here comes out as its
// number, so an unexpected SDLK_a shows as "key97" in the failure message.
std::string key_name(SDLKey key)
{
    switch (key) {
    case SDLK_LEFT: return "LEFT";
    case SDLK_RIGHT: return "RIGHT";
    case SDLK_SPACE: return "SPACE";
    case SDLK_RETURN: return "RETURN";
    case SDLK_ESCAPE: return "ESC";
    case SDLK_UP: return "UP";
    case SDLK_DOWN: return "DOWN";
    default: return "key" + std::to_string(key);
    }
}

// Step order matters. An arrow goes down at STICK_PRESS and stays down until the stick falls below
// STICK_RELEASE, so a value between the two gives no change in either state. Where two sources
// disagree, the release comes before the new press: with the stick held right, hat left gives
// "-RIGHT +LEFT", and centring the hat gives "-LEFT +RIGHT" because the stick is still over.
const Case CASES[] = {
    {"stick past the dead zone and back",
     RAW_PAD,
     {{joy_axis(0, 3000), ""},
      {joy_axis(0, STICK_PRESS - 1), ""},
      {joy_axis(0, STICK_PRESS), "+RIGHT"},
      {joy_axis(0, 32767), ""},
      {joy_axis(0, 0), "-RIGHT"},
      {joy_axis(0, -32768), "+LEFT"},
      {joy_axis(0, -200), "-LEFT"}}},
    {"a stick resting near the mark does not chatter",
     RAW_PAD,
     {{joy_axis(0, STICK_PRESS + 100), "+RIGHT"},
      {joy_axis(0, STICK_PRESS - 100), ""},
      {joy_axis(0, STICK_PRESS + 100), ""},
      {joy_axis(0, STICK_RELEASE), ""},
      {joy_axis(0, STICK_RELEASE - 1), "-RIGHT"},
      {joy_axis(0, STICK_PRESS - 100), ""},
      {joy_axis(0, -STICK_PRESS), "+LEFT"},
      {joy_axis(0, -STICK_RELEASE), ""},
      {joy_axis(0, -STICK_RELEASE + 1), "-LEFT"}}},
    {"the stick flung across releases one arrow and presses the other",
     RAW_PAD,
     {{joy_axis(0, 30000), "+RIGHT"}, {joy_axis(0, -30000), "-RIGHT +LEFT"}}},
    {"only axis 0 steers",
     RAW_PAD,
     {{joy_axis(1, 32767), ""}, {joy_axis(3, -32768), ""}}},
    {"hat 0 left and right, diagonals count",
     RAW_PAD,
     {{joy_hat(0, SDL_HAT_RIGHT), "+RIGHT"},
      {joy_hat(0, SDL_HAT_RIGHTDOWN), ""},
      {joy_hat(0, SDL_HAT_UP), "-RIGHT"},
      {joy_hat(0, SDL_HAT_LEFTUP), "+LEFT"},
      {joy_hat(0, SDL_HAT_CENTERED), "-LEFT"},
      {joy_hat(1, SDL_HAT_LEFT), ""}}},
    {"the hat wins over the stick while pressed",
     RAW_PAD,
     {{joy_axis(0, 32767), "+RIGHT"},
      {joy_hat(0, SDL_HAT_LEFT), "-RIGHT +LEFT"},
      {joy_hat(0, SDL_HAT_CENTERED), "-LEFT +RIGHT"},
      {joy_axis(0, 0), "-RIGHT"}}},
    {"raw buttons: 0 fires, the others mean nothing",
     RAW_PAD,
     {{joy_button(0, true), "+SPACE"},
      {joy_button(0, false), "-SPACE"},
      {joy_button(6, true), ""},
      {joy_button(4, true), ""},
      {joy_button(13, true), ""}}},
    {"game controller: south fires, start, back",
     GAME_CONTROLLER_PAD,
     {{joy_button(0, true), "+SPACE"},
      {joy_button(0, false), "-SPACE"},
      {joy_button(6, true), "+RETURN"},
      {joy_button(6, false), "-RETURN"},
      {joy_button(4, true), "+ESC"},
      {joy_button(4, false), "-ESC"},
      {joy_button(1, true), ""}}},
    {"game controller d-pad, the later direction wins until released",
     GAME_CONTROLLER_PAD,
     {{joy_button(13, true), "+LEFT"},
      {joy_button(14, true), "-LEFT +RIGHT"},
      {joy_button(13, false), ""},
      {joy_button(14, false), "-RIGHT"}}},
    {"game controller d-pad up and down, the viewer's seeks, apart from steering",
     GAME_CONTROLLER_PAD,
     {{joy_button(13, true), "+LEFT"},
      {joy_button(11, true), "+UP"},
      {joy_button(11, false), "-UP"},
      {joy_button(12, true), "+DOWN"},
      {joy_button(13, false), "-LEFT"},
      {joy_button(12, false), "-DOWN"},
      {joy_button(10, true), ""}}},
    {"game controller d-pad over the stick",
     GAME_CONTROLLER_PAD,
     {{joy_axis(0, -32768), "+LEFT"},
      {joy_button(14, true), "-LEFT +RIGHT"},
      {joy_button(14, false), "-RIGHT +LEFT"},
      {joy_axis(0, 0), "-LEFT"}}},
};

TEST(PadMapping, EventsBecomeTheKeyPressesAndReleasesOfTheTable)
{
    for (const Case& c : CASES) {
        // Fresh for each case, so a key left down at the end of one cannot leak into the next, yet
        // kept across the steps within it.
        PadState pad;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            KeyChange out[MAX_KEY_CHANGES];
            int n = map_pad_event(c.layout, pad, c.steps[i].event, out);
            std::string got;
            // Only the first n entries are read. Two changes join as "-RIGHT +LEFT"; with n at 0
            // the text stays empty, which is what a step with "" expects.
            for (int k = 0; k < n; ++k)
                got += (k ? " " : "") + std::string(out[k].down ? "+" : "-") + key_name(out[k].key);
            // A mismatch does not stop the case, so later steps may fail merely because of an
            // earlier one; look at the first failure. Steps count from 0.
            EXPECT_EQ(got, c.steps[i].keys) << c.name << ", step " << i;
        }
    }
}

TEST(PadMapping, OtherEventsMeanNoKey)
{
    PadState pad;
    KeyChange out[MAX_KEY_CHANGES];
    SDL_Event e{};
    e.type = SDL_JOYBALLMOTION;
    EXPECT_EQ(map_pad_event(GAME_CONTROLLER_PAD, pad, e, out), 0);
    // A real arrow key press must not yield a second one through the pad mapping.
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RIGHT;
    EXPECT_EQ(map_pad_event(GAME_CONTROLLER_PAD, pad, e, out), 0);
}

TEST(PadMapping, AJoystickWithoutButtonsOrWithNonsenseCountsIsNoPad)
{
    // A null result means the pad is usable; otherwise the result is the reason as text. The last
    // argument is the button count.
    EXPECT_EQ(pad_fault(2, 1, 10), nullptr);
    // One button is enough, even with no axes.
    EXPECT_EQ(pad_fault(0, 1, 1), nullptr);
    EXPECT_EQ(pad_fault(6, 0, 21), nullptr);  // sdl12-compat's game-controller layout
    EXPECT_STREQ(pad_fault(3, 0, 0), "it has no buttons");  // an accelerometer
    EXPECT_NE(pad_fault(-1, -1, -1), nullptr);              // SDL's answer for a closed joystick
    // Believable first counts do not excuse an absurd number of buttons. Only the refusal is
    // checked here, not its wording.
    EXPECT_NE(pad_fault(2, 1, 1000), nullptr);
}

}  // namespace
