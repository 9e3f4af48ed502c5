/*
 * Checks how the cannon is steered, moved, fired, drawn and wrecked, and how its cannonball flies.
 * Speed, held keys, the mouse target and the ball live in a PlayState made by each case, while
 * cannon_x, tilt, wreck_timer and the particles are shared globals that a case must set again
 * itself. Horizontal positions count from the middle column 320. Steering depends on whether the
 * frame number is odd or even, so tests that measure speed choose frame_count with care.
 */
#include "play/cannon.h"

#include <algorithm>
#include <cstdlib>

#include "field_fixture.h"
#include "play/seesaw.h"

namespace {

using CannonTest = FieldTest;

// One frame of the cannon's update block: motion, then velocity.
void drive(PlayState& state)
{
    // Moving comes before steering, so a change of speed shows in the position one frame later. It
    // also means the move's limits are applied before a seek is judged.
    ++state.frame_count;
    move_cannon(state);
    steer_cannon(state);
}

TEST_F(CannonTest, HeldKeyGainsOneStepOfSpeedEveryTwoFramesUpToTwelve)
{
    // A held key adds 1 each frame up to 12, and even frames then take 1 off. Below the top the
    // two cancel on even frames, which gives the pairs. Frame 23 reaches 12, frame 24 can add
    // nothing and drops to 11, and from there the speed alternates.
    const std::vector<int> expected = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7,
                                       8, 8, 9, 9, 10, 10, 11, 11, 12, 11, 12, 11, 12};
    for (int sign : {1, -1}) {
        PlayState state;
        state.right_held = sign > 0;
        state.left_held = sign < 0;
        std::vector<int> speeds;
        for (int frame = 1; frame <= 27; ++frame) {
            state.frame_count = frame;
            steer_cannon(state);
            speeds.push_back(state.cannon_vx * sign);
        }
        EXPECT_EQ(speeds, expected) << (sign > 0 ? "right" : "left");
    }
}

TEST_F(CannonTest, ReleasedCannonCoastsToRestOnEvenFrames)
{
    const struct {
        int speed;
        int first_frame;
        // From speed 12 at frame 24 the twelve even frames 24 to 46 each take 1 off, which is 23
        // frames in all. Speed 11 at frame 25 waits one frame and also rests at 46, after 22.
        int frames_to_rest;
    } cases[] = {{12, 24, 23}, {11, 25, 22}, {-12, 24, 23}, {0, 2, 0}};
    for (const auto& c : cases) {
        PlayState state;
        state.cannon_vx = c.speed;
        int frames = 0;
        for (int frame = c.first_frame; state.cannon_vx != 0 && frames < 100; ++frame, ++frames) {
            state.frame_count = frame;
            int before = state.cannon_vx;
            steer_cannon(state);
            EXPECT_EQ(std::abs(before) - std::abs(state.cannon_vx), frame % 2 == 0 ? 1 : 0) << "frame " << frame;
        }
        EXPECT_EQ(frames, c.frames_to_rest) << "speed " << c.speed;
    }
}

TEST_F(CannonTest, KeysTakePriorityOverTheMouseAndLeftOverRight)
{
    const struct {
        bool left, right, seeking;
        int vx_after;
    } cases[] = {
        {true, true, false, -1},
        {true, false, true, -1},
        {false, true, true, 1},
        {false, false, true, 1},  // the seek target lies to the right
        {false, false, false, 0},
    };
    for (const auto& c : cases) {
        PlayState state;
        // An odd frame has no slowing down, so the speed afterwards is exactly what the chosen
        // input added.
        state.frame_count = 1;
        state.left_held = c.left;
        state.right_held = c.right;
        state.seeking = c.seeking;
        state.seek_x = 200;
        steer_cannon(state);
        EXPECT_EQ(state.cannon_vx, c.vx_after) << c.left << c.right << c.seeking;
        EXPECT_EQ(state.seeking, c.seeking) << "a waiting seek stays";
    }
}

TEST_F(CannonTest, MotionStepHoldsBothWheelsOnTheScreen)
{
    const struct {
        // The wheels reach 28 to each side of the centre, so 320 + 292 + 28 = 640 is the last
        // position that fits. A cannon already beyond a limit is pulled back even at speed 0.
        int x, vx, x_after;
    } cases[] = {
        {0, 5, 5},      {0, -5, -5},      {290, 12, 292}, {-290, -12, -292},
        {292, 3, 292},  {300, 0, 292},    {-305, 0, -292}, {280, 12, 292},
    };
    for (const auto& c : cases) {
        cannon_x = c.x;
        PlayState state;
        state.cannon_vx = c.vx;
        move_cannon(state);
        EXPECT_EQ(cannon_x, c.x_after) << "from " << c.x << " at " << c.vx;
        EXPECT_EQ(state.cannon_vx, c.vx) << "a limit does not stop the cannon's speed";
    }
}

TEST_F(CannonTest, MouseSeekSnapsOntoTheTargetAndStops)
{
    const struct {
        int from, target;
    } cases[] = {{0, 100}, {30, -57}, {0, 1}, {-200, 250}, {100, 99}};
    for (const auto& c : cases) {
        cannon_x = c.from;
        PlayState state;
        state.seeking = true;
        state.seek_x = c.target;
        int frames = 0;
        // The frame bound keeps a seek that never ends from hanging the test.
        while (state.seeking && frames < 200) {
            drive(state);
            ++frames;
            // Checked after each frame, because overshooting and coming back would also end on the
            // target.
            if (c.target > c.from)
                ASSERT_LE(cannon_x, c.target);
            else
                ASSERT_GE(cannon_x, c.target);
        }
        EXPECT_FALSE(state.seeking);
        EXPECT_EQ(cannon_x, c.target);
        EXPECT_EQ(state.cannon_vx, 0);
    }

    cannon_x = 40;
    PlayState state;
    // drive makes this frame 1. On an odd frame a wrongly gained speed would not be slowed away,
    // so it would show.
    state.frame_count = 0;
    state.seeking = true;
    state.seek_x = 40;
    drive(state);
    EXPECT_TRUE(state.seeking) << "standing on the target does not end the seek";
    EXPECT_EQ(state.cannon_vx, 0);
}

TEST_F(CannonTest, SeekUpToThirteenPixelsBeyondALimitArrivesThenIsPulledBack)
{
    const struct {
        // The cannon stops at 292, and a target up to 13 away is still snapped onto: 305 - 292 =
        // 13 arrives, while 306 is 14 away and never does.
        int target;
        bool arrives;
    } cases[] = {{305, true}, {306, false}, {-305, true}, {-306, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target);
        cannon_x = 0;
        PlayState state;
        state.seeking = true;
        state.seek_x = c.target;
        for (int frame = 0; frame < 200 && state.seeking; ++frame)
            drive(state);
        int limit = c.target > 0 ? 292 : -292;
        int sign = c.target > 0 ? 1 : -1;
        if (c.arrives) {
            ASSERT_FALSE(state.seeking);
            EXPECT_EQ(cannon_x, c.target);
            EXPECT_EQ(state.cannon_vx, 0);
            // The snap leaves the cannon outside the limits until the next move_cannon clamps it.
            drive(state);
            EXPECT_EQ(cannon_x, limit);
        } else {
            EXPECT_TRUE(state.seeking);
            EXPECT_EQ(cannon_x, limit);
            // wound up at full speed against the limit
            drive(state);
            int a = state.cannon_vx * sign;
            drive(state);
            int b = state.cannon_vx * sign;
            // At the limit the speed swings between 12 on odd frames and 11 on even ones. Taking
            // the smaller and larger of two successive frames makes the check independent of which
            // comes first.
            EXPECT_EQ(std::min(a, b), 11);
            EXPECT_EQ(std::max(a, b), 12);
            EXPECT_EQ(cannon_x, limit);
        }
    }
}

TEST_F(CannonTest, FireStartsOneCannonballAtTheTopOfTheBody)
{
    const struct {
        bool fire;
        bool in_flight;
        int tilt;
        int cannon;
        bool active_after;
        // The ball starts 32 above the plank, the height of the body: 368 - 32 = 336 when level.
        // With one already in flight the shot is ignored and the old ball keeps its place.
        int x_after, y_after;
    } cases[] = {
        {true, false, 0, 40, true, 40, BASE - 32},
        // measured on the plank at the centre column (387), not at the body's left edge (385)
        {true, false, 500, 100, true, 100, 387 - 32},
        {true, true, 0, 40, true, -10, 100},
        {false, false, 0, 40, false, 0, 0},
    };
    for (const auto& c : cases) {
        tilt = c.tilt;
        cannon_x = c.cannon;
        PlayState state;
        state.fire_pressed = c.fire;
        if (c.in_flight) {
            state.bullet_active = true;
            state.bullet_x = -10;
            state.bullet_y = 100;
        }
        fire_cannon(state);
        EXPECT_EQ(state.bullet_active, c.active_after);
        EXPECT_EQ(state.bullet_x, c.x_after);
        EXPECT_EQ(state.bullet_y, c.y_after);
    }
}

TEST_F(CannonTest, CannonballRisesTwelveAFrameAndVanishesAtTheTop)
{
    const struct {
        int start;
        // The ball lives only while y is above 0. From 336 it passes 12 and is gone at 0; from 337
        // it passes 1 and is gone at -11.
        int last_y;  // -1: gone in the first step
    } cases[] = {{336, 12}, {337, 1}, {13, 1}, {12, -1}, {1, -1}};
    for (const auto& c : cases) {
        PlayState state;
        state.bullet_active = true;
        state.bullet_x = -77;
        state.bullet_y = c.start;
        int last = -1;
        for (int frame = 0; frame < 100 && state.bullet_active; ++frame) {
            int before = state.bullet_y;
            fly_bullet(state);
            // Holds for the vanishing step too: y is lowered even when the ball goes out.
            EXPECT_EQ(state.bullet_y, before - 12);
            if (state.bullet_active)
                last = state.bullet_y;
        }
        EXPECT_FALSE(state.bullet_active);
        EXPECT_EQ(last, c.last_y) << "from " << c.start;
        EXPECT_EQ(state.bullet_x, -77);
    }
}

TEST_F(CannonTest, CannonballIsDrawnAtItsColumnUntilItVanishes)
{
    PlayState state;
    state.bullet_active = true;
    state.bullet_x = -100;
    state.bullet_y = 13;
    fly_bullet(state);
    draw_bullet(state, true);
    Picture expected(BG);
    // Column 216 is 320 - 100 - 4, the left edge of a ball 8 wide, and the row is 13 - 12 = 1.
    expected.blit(IMG_BULLET, 216, 1);
    EXPECT_TRUE(expected.equals_screen());
    EXPECT_EQ(recorded(), std::vector<SDL_Rect>{rect_of(216, 1, 8, 8)});

    num_rects = 0;
    draw_bullet(state, false);
    EXPECT_TRUE(Picture(BG).equals_screen());
    EXPECT_EQ(recorded(), std::vector<SDL_Rect>{rect_of(216, 1, 8, 8)});

    num_rects = 0;
    fly_bullet(state);
    ASSERT_FALSE(state.bullet_active);
    draw_bullet(state, true);
    EXPECT_TRUE(Picture(BG).equals_screen());
    EXPECT_EQ(num_rects, 0);

    // far off to the right; a 16-bit rectangle would put it at x = 316
    state.bullet_active = true;
    state.bullet_x = 65536;
    state.bullet_y = 200;
    draw_bullet(state, true);
    EXPECT_TRUE(Picture(BG).equals_screen());
    EXPECT_EQ(num_rects, 0);
}

TEST_F(CannonTest, WeightTouchingTheCannonBoxWrecksIt)
{
    // The cannon at the centre spans x 292 to 348 and y 352 to 368; a weight is 24 by 24.
    const struct {
        int tilt;
        // Shared edges count as touching: 268 + 24 = 292 on the left and 328 + 24 = 352 at the
        // top, while one pixel further out misses.
        int x, y;
        bool touch;
    } cases[] = {
        {0, 268, 340, true},   {0, 267, 340, false}, {0, 348, 340, true},   {0, 349, 340, false},
        {0, 300, 328, true},   {0, 300, 327, false}, {0, 300, 368, true},   {0, 300, 369, false},
        {0, 268, 328, true},   {0, 348, 368, true},  {0, 267, 327, false},  {0, 349, 369, false},
        // the band is measured at the body's left edge: 350 to 366 here
        {500, 300, 326, true}, {500, 300, 325, false}, {500, 300, 366, true}, {500, 300, 367, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tilt " << c.tilt << " weight at (" << c.x << ", " << c.y << ")");
        tilt = c.tilt;
        cannon_x = 0;
        // The timer and the particles are cleared for each case, or an earlier wreck would pass
        // for a new one.
        wreck_timer = 0;
        clear_particles();
        cannon_hit_test(c.x, c.y);
        EXPECT_EQ(wreck_timer, c.touch ? 128 : 0);
        EXPECT_EQ(particles[0].time, c.touch ? 128 : 0);
        EXPECT_EQ(cannon_x, 0);
    }
}

TEST_F(CannonTest, CannonStandsOnThePlankWithTurningWheels)
{
    const struct {
        int cannon, tilt;
        // Each piece is lifted by its own height from the plank: 368 - 32 = 336 for the body and
        // 368 - 16 = 352 for a wheel. With tilt 500 this gives 366 - 32 = 334, 363 - 16 = 347 and
        // 370 - 16 = 354.
        int body_y, left_y, right_y;
        // The values fit (cannon + 308) / 4 % 3, so the wheels turn one picture every 4 pixels: 0
        // gives 77 % 3 = 2 and 4 gives 78 % 3 = 0. At -330 it is -5 % 3 = -2, as C++ remainders
        // keep the sign, and the pictures must match those of frame 1.
        int frame;
        // The right wheel is one picture ahead of the left, going round from IMG_WHEEL3 to
        // IMG_WHEEL1.
        ImageId left, right;
    } cases[] = {
        {0, 0, 336, 352, 352, 2, IMG_WHEEL3, IMG_WHEEL1},
        {4, 0, 336, 352, 352, 0, IMG_WHEEL1, IMG_WHEEL2},
        {8, 0, 336, 352, 352, 1, IMG_WHEEL2, IMG_WHEEL3},
        {3, 0, 336, 352, 352, 2, IMG_WHEEL3, IMG_WHEEL1},
        {-292, 0, 336, 352, 352, 1, IMG_WHEEL2, IMG_WHEEL3},
        // each piece sits on the plank at its own left edge: 366, 363 and 370
        {0, 500, 334, 347, 354, 2, IMG_WHEEL3, IMG_WHEEL1},
        // snapped beyond the left limit, partly off the screen: the frame's remainder is -2
        {-330, 0, 336, 352, 352, -2, IMG_WHEEL2, IMG_WHEEL3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cannon " << c.cannon << " tilt " << c.tilt);
        // The cases share one screen, so the cannon of the previous case has to be painted over
        // first.
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, BG.r, BG.g, BG.b));
        tilt = c.tilt;
        cannon_x = c.cannon;
        draw_cannon(true);
        EXPECT_EQ(wheel_frame, c.frame);
        int l = c.cannon + 308;
        Picture expected(BG);
        expected.blit(IMG_CANNON, l, c.body_y);
        expected.blit(c.left, l - 16, c.left_y);
        expected.blit(c.right, l + 24, c.right_y);
        EXPECT_TRUE(expected.equals_screen());
    }
}

TEST_F(CannonTest, CannonRecordsBodyAndWheelsInBothPasses)
{
    cannon_x = 0;
    draw_cannon(true);
    // The order matters as well: body, left wheel, right wheel.
    const std::vector<SDL_Rect> pieces = {rect_of(308, 336, 24, 32), rect_of(292, 352, 16, 16),
                                          rect_of(332, 352, 16, 16)};
    EXPECT_EQ(recorded(), pieces);
    num_rects = 0;
    // This pass restores the background but must record the same three rectangles as the drawing
    // pass.
    draw_cannon(false);
    EXPECT_EQ(recorded(), pieces);
    EXPECT_TRUE(Picture(BG).equals_screen());

    // 65328 would put the body at x = 100 in a 16-bit rectangle
    num_rects = 0;
    cannon_x = 65328;
    draw_cannon(true);
    EXPECT_EQ(num_rects, 0);
    EXPECT_TRUE(Picture(BG).equals_screen());
}

}  // namespace
