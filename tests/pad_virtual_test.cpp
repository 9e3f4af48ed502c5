// A pad through the real SDL under sdl12-compat: SDL 2's virtual joystick stands in for the
// device, and SDL 2 is told to take its input without a focused window (there is none under the
// dummy video driver); SDL 2's joystick and game-controller code, sdl12-compat, the game's
// start-up and its desktop platform are real. Classic SDL 1.2 has no virtual joystick, so the suite
// runs this file under sdl12-compat in both of its runs (tests/under_sdl12_compat); on classic SDL
// the pad is tested with events put into SDL's queue (pad_events_test).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "attract/attract_loop.h"
#include "base/platform.h"
#include "desktop/sdl2.h"
#include "harness/process.h"
#include "harness/skip.h"
#include "shell/startup.h"

namespace {

class PadVirtual : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!on_sdl12_compat()) {
            SKIP_OR_FAIL("classic SDL 1.2 has no virtual joystick; scripts/test runs this file under "
                         "sdl12-compat, named by WOBBLEBOOM_SDL12_COMPAT_DIR");
            return;
        }
        init_ = sdl2_function<int (*)(Uint32)>("SDL_InitSubSystem");
        attach_ = sdl2_function<int (*)(int, int, int, int)>("SDL_JoystickAttachVirtual");
        open_ = sdl2_function<void* (*)(int)>("SDL_JoystickOpen");
        set_button_ = sdl2_function<int (*)(void*, int, Uint8)>("SDL_JoystickSetVirtualButton");
        set_axis_ = sdl2_function<int (*)(void*, int, Sint16)>("SDL_JoystickSetVirtualAxis");
        detach_ = sdl2_function<int (*)(int)>("SDL_JoystickDetachVirtual");
        ASSERT_TRUE(init_ && attach_ && open_ && set_button_ && set_axis_ && detach_) << "SDL 2 without virtual joysticks";
        // SDL 2 drops a pad's input while no window of the game has the focus; under the dummy
        // video driver none ever has.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        ASSERT_EQ(init_(SDL2_INIT_JOYSTICK), 0);
        setenv("HOME", home_.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (started_)
            shutdown();
        if (index_ >= 0)
            detach_(index_);
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    }

    // A virtual joystick, before the game starts: SDL 1.2 sees only those present at start-up.
    void* attach(int type, int axes, int buttons, int hats)
    {
        index_ = attach_(type, axes, buttons, hats);
        return index_ < 0 ? nullptr : open_(index_);
    }
    // The arrow keys the platform hands out within a second, e.g. "+right".
    static std::string arrows_read()
    {
        std::string keys;
        SDL_Event e;
        for (int tries = 0; tries < 100 && keys.empty(); ++tries) {
            while (platform().poll_event(&e))
                if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) &&
                    (e.key.keysym.sym == SDLK_LEFT || e.key.keysym.sym == SDLK_RIGHT))
                    keys += std::string(e.type == SDL_KEYDOWN ? "+" : "-") + SDL_GetKeyName(e.key.keysym.sym);
            SDL_Delay(10);
        }
        return keys;
    }
    void start()
    {
        ASSERT_EQ(setup(), 1) << SDL_GetError();
        started_ = true;
        set_platform(nullptr);
    }

    int (*init_)(Uint32) = nullptr;
    int (*attach_)(int, int, int, int) = nullptr;
    void* (*open_)(int) = nullptr;
    int (*set_button_)(void*, int, Uint8) = nullptr;
    int (*set_axis_)(void*, int, Sint16) = nullptr;
    int (*detach_)(int) = nullptr;
    int index_ = -1;
    ScratchDir home_;
    bool started_ = false;
};

TEST_F(PadVirtual, AGameControllersDpadSteersBothWaysAndItsSouthButtonStartsAGame)
{
    void* pad = attach(SDL2_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL2_CONTROLLER_BUTTONS, 0);
    ASSERT_NE(pad, nullptr);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(SDL_NumJoysticks(), 1) << "sdl12-compat does not list the virtual game controller";

    const struct {
        int button;
        std::string arrow;
    } dpad[] = {{SDL2_CONTROLLER_BUTTON_DPAD_RIGHT, "right"}, {SDL2_CONTROLLER_BUTTON_DPAD_LEFT, "left"}};
    for (const auto& d : dpad) {
        set_button_(pad, d.button, 1);
        EXPECT_EQ(arrows_read(), "+" + d.arrow);
        set_button_(pad, d.button, 0);
        EXPECT_EQ(arrows_read(), "-" + d.arrow);
    }

    set_button_(pad, SDL2_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(attract_mode(), 0);
}

TEST_F(PadVirtual, WithRawNumberingTheStickSteersAndTheFirstButtonStartsAGame)
{
    // The player's own choice of raw numbering, where a joystick's buttons are its own.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "0", 1);
    void* pad = attach(SDL2_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    ASSERT_NE(pad, nullptr);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(SDL_NumJoysticks(), 1);

    set_axis_(pad, 0, 32767);
    EXPECT_EQ(arrows_read(), "+right");
    set_axis_(pad, 0, 0);
    EXPECT_EQ(arrows_read(), "-right");

    set_button_(pad, 0, 1);
    EXPECT_EQ(attract_mode(), 0);
}

TEST_F(PadVirtual, AJoystickWithoutButtonsIsLeftOutWithOneLineAndTheGameStarts)
{
    // Only the raw numbering shows a joystick's own buttons; SDL 2 lists no game controller
    // without any.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "0", 1);
    ASSERT_NE(attach(SDL2_JOYSTICK_TYPE_UNKNOWN, 3, 0, 0), nullptr);
    ::testing::internal::CaptureStderr();
    start();
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started_);
    // Only the controller's line: the audio set-up may add its own where no sound device is.
    const std::string line = "Warning: game controller 0 (Virtual Joystick) is left out: it has no buttons\n";
    EXPECT_EQ(err.find(line), 0u) << err;
    EXPECT_EQ(err.find("game controller", line.size()), std::string::npos) << err;
}

}  // namespace
