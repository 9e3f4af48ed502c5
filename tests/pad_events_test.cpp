// A pad through the real SDL: the game's own start-up (setup: SDL with its dummy video driver,
// the joystick subsystem, the sprites) and its own desktop platform. What stands in for the pad
// are joystick events put into SDL's real event queue with SDL_PushEvent, as SDL's joystick
// driver puts them there; no device is opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "attract/attract_loop.h"
#include "base/platform.h"
#include "harness/process.h"
#include "harness/virtual_platform.h"
#include "shell/startup.h"

namespace {

class PadEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("HOME", home.path().c_str(), 1);
        ASSERT_EQ(setup(), 1) << SDL_GetError();
        set_platform(nullptr);
    }
    void TearDown() override { shutdown(); }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError(); }
    static void push_axis(int value) { push(joy_axis(0, value)); }
    static void push_button(int button, bool down) { push(joy_button(button, down)); }

    // What the loops get from the platform now, e.g. "+RIGHT -RIGHT +LEFT".
    static std::string keys_read()
    {
        std::string keys;
        SDL_Event e;
        while (platform().poll_event(&e)) {
            if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP)
                continue;
            keys += keys.empty() ? "" : " ";
            keys += e.type == SDL_KEYDOWN ? "+" : "-";
            keys += SDL_GetKeyName(e.key.keysym.sym);
        }
        return keys;
    }

    ScratchDir home;
};

TEST_F(PadEvents, TheStickAndFireButtonReachTheLoopsAsKeys)
{
    push_axis(20000);
    push_axis(12000);
    push_axis(-30000);
    push_axis(0);
    push_button(0, true);
    push_button(0, false);
    EXPECT_EQ(keys_read(), "+right -right +left -left +space -space");
}

TEST_F(PadEvents, TheFireButtonStartsAGameFromTheTitles)
{
    push_button(0, true);
    EXPECT_EQ(attract_mode(), 0);
}

}  // namespace
