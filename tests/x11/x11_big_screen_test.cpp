// The window's size and full screen on large screens. sdl12-compat scales the window by itself
// (the game sets its scale before the window opens); classic SDL 1.2 cannot, and stays at
// 640x480. Full screen and the usable area need a window manager: openbox runs in the Xvfb.
#include <chrono>
#include <string>

#include "x11_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Screen {
    const char* size;
    int w, h;
    int compat_scale;  // classic SDL 1.2 always shows 640x480
};

void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.size; }

const Screen FULL_HD = {"1920x1080", 1920, 1080, 2};
const Screen LAPTOP = {"1280x800", 1280, 800, 1};

class BigScreen : public X11Game, public ::testing::WithParamInterface<Screen> {
protected:
    BigScreen()
    {
        with_window_manager = true;
        screen_size = GetParam().size;
    }

    int expected_scale() const { return compat ? GetParam().compat_scale : 1; }

    // Where the game's picture is on the whole screen in full screen: sdl12-compat stretches it
    // over the screen's height or width, keeping its shape (the rest black); classic SDL 1.2
    // shows it at 640x480 in the middle of a black screen.
    double full_screen_scale() const
    {
        return compat ? std::min(GetParam().w / 640.0, GetParam().h / 480.0) : 1;
    }
    double full_screen_left() const { return (GetParam().w - 640 * full_screen_scale()) / 2; }
    double full_screen_top() const { return (GetParam().h - 480 * full_screen_scale()) / 2; }
    Picture full_screen_picture(const Picture& screen) const
    {
        double s = full_screen_scale();
        return shrink(screen, full_screen_left(), full_screen_top(), 640 * s, 480 * s);
    }
    // The pointer over the middle of a game pixel, and the picture, in full screen.
    View full_screen_view()
    {
        return {[this](int gx, int gy) {
                    double s = full_screen_scale();
                    x->move_to_root(static_cast<int>(full_screen_left() + (gx + 0.5) * s),
                                    static_cast<int>(full_screen_top() + (gy + 0.5) * s));
                },
                [this] { return full_screen_picture(x->grab_root()); }};
    }

    bool wait_root(double seconds, const std::function<bool(const Picture&)>& seen)
    {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        do {
            root = x->grab_root();
            if (seen(root))
                return true;
        } while (Clock::now() < deadline);
        return false;
    }

    bool shown_full_screen(const std::function<bool(const Picture&)>& seen)
    {
        return wait_root(20, [&](const Picture& r) {
            return (!compat || x->width() == GetParam().w) && seen(full_screen_picture(r));
        });
    }

    bool compat = on_sdl12_compat();
    Picture root;
};

TEST_P(BigScreen, TheWindowIsTheLargestWholeMultipleThatFitsWithCrispPixels)
{
    ASSERT_TRUE(start()) << "no window named Wobbleboom; stderr: " << game->err();
    int n = expected_scale();
    // Before any picture is read: a window larger than the screen cannot be read back at all.
    // sdl12-compat's first window, which it replaces, may have another size.
    ASSERT_TRUE(wait_until(20, [&] { return x->width() == 640 * n && x->height() == 480 * n; }))
        << "the window is " << x->width() << "x" << x->height() << ", not " << 640 * n << "x" << 480 * n;
    ASSERT_NO_FATAL_FAILURE(see_credits());
    ASSERT_EQ(x->width(), 640 * n);
    ASSERT_EQ(x->height(), 480 * n);
    int wx = 0, wy = 0;
    x->position(&wx, &wy);
    root = x->grab_root();
    EXPECT_TRUE(in_blocks(root, wx, wy, 640 * n, 480 * n, n)) << "a game pixel is not an " << n << "x" << n << " block";
    EXPECT_TRUE(look::credits_shown(shrink(root, wx, wy, 640 * n, 480 * n)));
    if (n == 2)
        keep_screenshot("window-x2", root);
}

TEST_P(BigScreen, TheCannonFollowsThePointerAtEveryScale)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_EQ(scale(), expected_scale());
    EXPECT_TRUE(steer_to(100, 300)) << "the cannon did not come under the pointer at x 100";
    EXPECT_TRUE(steer_to(540, 100)) << "the cannon did not come under the pointer at x 540";
}

TEST_P(BigScreen, F11GoesFullScreenWhereTheMouseSteersAndAltEnterBringsBackTheWindowAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    int w = x->width(), h = x->height(), wx = 0, wy = 0;
    x->position(&wx, &wy);

    x->tap("F11");
    ASSERT_TRUE(shown_full_screen(look::play_field_shown)) << "F11 showed no game over the whole screen";
    if (GetParam().w == FULL_HD.w)
        keep_screenshot("full-screen", root);
    View view = full_screen_view();
    EXPECT_TRUE(steer_to(100, 300, 10, &view)) << "in full screen the cannon did not come under the pointer at x 100";
    EXPECT_TRUE(steer_to(540, 100, 10, &view)) << "in full screen the cannon did not come under the pointer at x 540";

    x->key_down("Alt_L");
    x->tap("Return");
    x->key_up("Alt_L");
    ASSERT_TRUE(wait_for(20, [&](const Picture& p) {
        int px = 0, py = 0;
        x->position(&px, &py);
        return x->width() == w && x->height() == h && px == wx && py == wy && look::play_field_shown(p);
    })) << "the window did not come back at " << w << "x" << h << "+" << wx << "+" << wy;
    EXPECT_FALSE(game->exited());
}

TEST_P(BigScreen, FullScreenKeysNeverReachTheTitles)
{
    ASSERT_NO_FATAL_FAILURE(start_to_credits());
    // On the title screens RETURN starts a game; with Alt it only goes full screen.
    x->key_down("Alt_L");
    x->tap("Return");
    x->key_up("Alt_L");
    ASSERT_TRUE(shown_full_screen(look::credits_shown)) << "Alt+Enter showed no credits over the whole screen";
    x->tap("F11");
    ASSERT_TRUE(wait_for(20, look::credits_shown));
    EXPECT_EQ(x->width(), 640 * expected_scale());
}

TEST_P(BigScreen, UnderGamescopeTheGameStartsFullScreen)
{
    LiveGameOptions options;
    options.env = {{"XDG_CURRENT_DESKTOP", "gamescope"}};
    ASSERT_TRUE(start(options)) << "no window; stderr: " << game->err();
    EXPECT_TRUE(shown_full_screen(look::credits_shown)) << "no credits over the whole screen";
}

// Only a screen where the game would pick another scale shows whose scale won.
class PlayersScale : public BigScreen {};

TEST_P(PlayersScale, ThePlayersOwnWindowScaleWins)
{
    // The game sets sdl12-compat's scale only where the player has not; classic SDL 1.2 never scales.
    LiveGameOptions options;
    options.env = {{"SDL12COMPAT_WINDOW_SCALING", "1"}};
    ASSERT_TRUE(start(options)) << "no window; stderr: " << game->err();
    ASSERT_NO_FATAL_FAILURE(see_credits());
    EXPECT_EQ(x->width(), 640);
    EXPECT_EQ(x->height(), 480);
}

std::string screen_name(const ::testing::TestParamInfo<Screen>& p) { return p.param.size; }

INSTANTIATE_TEST_SUITE_P(Screens, BigScreen, ::testing::Values(FULL_HD, LAPTOP), screen_name);
INSTANTIATE_TEST_SUITE_P(Screens, PlayersScale, ::testing::Values(FULL_HD), screen_name);

}  // namespace
