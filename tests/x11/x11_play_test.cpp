#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "x11_fixture.h"

namespace {

using look::BLACK;
using look::Found;

constexpr int RIGHT_LIMIT_BODY_X = 600;  // cannon centre at 612, its wheels at the right edge

class Play : public X11Game {
protected:
    // The cannon's body at that x, standing on the plank wherever its tilt puts it.
    bool cannon_at(const Picture& p, int body_x) { return bool(look::find_cannon(p, BLACK, body_x, body_x)); }

    // Steers the cannon with the mouse under a weight still on its hook, clicks, and waits for
    // the score to change. Returns the hook, or -1 after three tries; `in_flight` gets a
    // screenshot with the cannonball on its way up.
    int shoot_a_weight(Picture* in_flight = nullptr)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Picture p = shot();
            std::string before = look::read_status(p);
            std::vector<int> hooks;
            for (int i = 0; i < 18; ++i)
                if (look::weight_on_hook(p, i))
                    hooks.push_back(i);
            if (hooks.empty())
                return -1;
            // The inner hooks keep the cannon near the pivot, where it tilts the plank least.
            int hook = *std::min_element(hooks.begin(), hooks.end(), [](int a, int b) {
                return std::abs(look::hook_x(a) - 308) < std::abs(look::hook_x(b) - 308);
            });
            int centre = look::hook_x(hook) + 12;
            if (!steer_to(centre, 200))
                continue;
            x->click();
            bool ball_seen = false;
            bool scored = wait_for(3, [&](const Picture& s) {
                if (!ball_seen && look::find_cannonball(s, centre - 4, centre - 4)) {
                    ball_seen = true;
                    if (in_flight)
                        *in_flight = s;
                }
                return look::read_status(s) != before;
            });
            if (scored) {
                EXPECT_TRUE(ball_seen) << "a weight was shot but no cannonball was seen above the cannon";
                return hook;
            }
        }
        return -1;
    }
};

TEST_F(Play, SpaceStartsAGameOnTheLevelOneField)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    EXPECT_EQ(look::read_status(last), "SCORE 00000  LEVEL  1");
    // Left of the first hook and in the gap between the two rows of hooks nothing but the black
    // background shows, from below the weights down to the cannon.
    EXPECT_EQ(last.count_not(0, 44, 50, 320, BLACK), 0);
    EXPECT_EQ(last.count_not(272, 44, 96, 290, BLACK), 0);
    EXPECT_GT(look::pivot_match(last), 0.98);
    EXPECT_TRUE(look::plank_level(last));
    Found cannon = look::find_cannon(last);
    EXPECT_EQ(cannon.x, look::CANNON_REST_X);
    EXPECT_EQ(cannon.y, look::CANNON_REST_Y);
    // The first weights may have started to fall already.
    EXPECT_GE(look::weights_on_hooks(last), 15);
    EXPECT_EQ(game->out(), "");
}

TEST_F(Play, TheCannonFollowsThePointerAndAClickFires)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    EXPECT_TRUE(steer_to(100, 300)) << "the cannon did not come under the pointer at x 100";
    EXPECT_TRUE(steer_to(540, 100)) << "the cannon did not come under the pointer at x 540";

    Picture in_flight;
    int hook = shoot_a_weight(&in_flight);
    ASSERT_GE(hook, 0) << "no weight was shot; status " << look::read_status(last);
    EXPECT_EQ(look::read_status(last), "SCORE 00001  LEVEL  1");
    EXPECT_FALSE(look::weight_on_hook(last, hook));
    keep_screenshot("play", in_flight);
}

TEST_F(Play, HoldingRightTiltsThePlankUntilTheBurstAndTheFieldIsResetWithTheScoreKept)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_GE(shoot_a_weight(), 0) << "no weight was shot; status " << look::read_status(last);
    std::string status = look::read_status(last);
    ASSERT_EQ(status, "SCORE 00001  LEVEL  1");

    x->key_down("Right");
    EXPECT_TRUE(wait_for(20, [&](const Picture& p) { return cannon_at(p, RIGHT_LIMIT_BODY_X); }))
        << "the cannon did not reach the right end";
    EXPECT_TRUE(wait_for(30, [](const Picture& p) {
        return look::plank_tile_y(p, 19) > look::PLANK_REST_Y + 8 && look::plank_tile_y(p, 0) < look::PLANK_REST_Y - 8;
    })) << "the plank did not tilt to the right";
    // A loaded machine slows the game's frames down; the limits are generous.
    bool burst = wait_for(90, [](const Picture& p) { return look::burst_shown(p); });
    x->key_up("Right");
    ASSERT_TRUE(burst) << "no burst";
    keep_screenshot("burst", last);

    ASSERT_TRUE(wait_for(5, [&](const Picture& p) {
        Found cannon = look::find_cannon(p);
        return look::plank_level(p) && cannon.x == look::CANNON_REST_X && cannon.y == look::CANNON_REST_Y;
    })) << "the field was not reset after the burst";
    EXPECT_EQ(look::read_status(last), status);
    EXPECT_GT(look::pivot_match(last), 0.98);
    EXPECT_GE(look::weights_on_hooks(last), 15) << "the weights hang on their hooks again";
}

}  // namespace
