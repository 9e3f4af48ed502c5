/*
 * Checks the eighteen weights from hanging on their hooks, through falling, to lying on the plank
 * or being shot. The tests set up shared globals such as baddies, level, tilt, cannon_x and the
 * random seed, run the reset, drop, step or draw function, and read the result back from the same
 * globals and from the PlayState passed in. Expected positions are plain pixel numbers, so the
 * tables also record the edges: the last pixel that touches and the first that does not. A loop
 * over cases must itself undo what the case before it changed.
 */
#include "play/baddies.h"

#include <cstring>

#include "field_fixture.h"
#include "play/seesaw.h"

namespace {

class BaddiesTest : public FieldTest {
protected:
    // Only the listed weights stay in play; the others count as shot.
    static void only(std::initializer_list<int> indices)
    {
        // Touches the active flag alone, so positions and the falling and landed flags survive.
        // Call it after reset_baddies(true), which makes the weights active again.
        for (Baddie& b : baddies)
            b.active = 0;
        for (int i : indices)
            baddies[i].active = 1;
    }

    // A cannonball whose box has its top-left corner at (bx, by) on the screen.
    static PlayState bullet_at(int bx, int by)
    {
        PlayState state;
        state.bullet_active = true;
        // bullet_x is the ball's centre counted from column 320, and the ball is 8 wide: bx = 150
        // gives -166, and 320 - 166 - 4 is 150 again.
        state.bullet_x = bx + 4 - 320;
        state.bullet_y = by;
        return state;
    }

    static int live_particles()
    {
        int n = 0;
        for (const Particle& p : particles)
            n += p.time != 0;
        return n;
    }
};

// Two groups of nine, 24 apart, mirrored on a 640-pixel row: 54 pairs with 640 - 24 - 54 = 562.
// The second group runs from the right edge inwards, so index order is not left-to-right order
// after weight 8.
const int hooks[NUM_BADDIES] = {54, 78, 102, 126, 150, 174, 198, 222, 246, 562, 538, 514, 490, 466, 442, 418, 394, 370};

TEST_F(BaddiesTest, ResetHangsTheRowOnItsHooksBelowTheStatusLine)
{
    // Weights hang directly under the letters, so the 16s expected below hold only while that
    // sprite is 16 high.
    ASSERT_EQ(sprite_h(IMG_LETTERS), 16);
    // The fields start out different from what a reset must leave, so one that it forgets shows
    // up.
    for (Baddie& b : baddies)
        b = {0, 1, 0, 300, 1};
    reset_baddies(true);
    for (int i = 0; i < NUM_BADDIES; ++i) {
        const Baddie& b = baddies[i];
        EXPECT_TRUE(b.active && !b.falling && !b.landed) << "weight " << i;
        EXPECT_EQ(b.x, hooks[i]) << "weight " << i;
        EXPECT_EQ(b.y, 16) << "weight " << i;
    }
}

TEST_F(BaddiesTest, ResetWithoutClearingLeavesLandedWeightsOnThePlank)
{
    // The values are active, falling, x, y and landed, in that order.
    baddies[0] = {1, 0, 54, 300, 1};  // landed
    baddies[1] = {0, 0, 78, 300, 1};  // shot after it landed
    baddies[2] = {1, 1, 102, 200, 0};  // falling
    baddies[3] = {0, 1, 126, 100, 0};  // shot while falling
    reset_baddies(false);
    for (int i = 0; i < 4; ++i) {
        const Baddie& b = baddies[i];
        EXPECT_TRUE(b.active && !b.falling) << "weight " << i;
        // A shot weight comes back with its landed flag kept, so weight 1 returns to the plank.
        // The stored y becomes 16 even for landed weights, because draw_baddies takes their height
        // from the plank.
        EXPECT_EQ(b.landed, i < 2 ? 1 : 0) << "weight " << i;
        EXPECT_EQ(b.y, 16) << "weight " << i;
        EXPECT_EQ(b.x, hooks[i]) << "weight " << i;
    }
}

TEST_F(BaddiesTest, DropPickTakesOneDrawOnlyInFramesOfTheDropPeriod)
{
    // Plays the seed once to learn what schedule_drop will draw. The first value names the weight,
    // and the second shows afterwards how far the sequence has moved.
    random_seed(77);
    int pick = random_draw() % 18;
    int second = random_draw();

    random_seed(77);
    schedule_drop(19);
    for (const Baddie& b : baddies)
        EXPECT_FALSE(b.falling);
    EXPECT_EQ(random_draw() % 18, pick) << "no draw outside the period";

    random_seed(77);
    schedule_drop(40);
    for (int i = 0; i < NUM_BADDIES; ++i)
        EXPECT_EQ(baddies[i].falling, i == pick ? 1 : 0) << "weight " << i;
    EXPECT_EQ(random_draw(), second) << "exactly one draw";

    // At level 20 every frame makes a pick.
    level = 20;
    // Three values are thrown away for the three frames below, so the fourth comes next only if
    // those frames took three draws in total.
    random_seed(5);
    for (int i = 0; i < 3; ++i)
        random_draw();
    int fourth = random_draw();
    random_seed(5);
    for (int frame = 1; frame <= 3; ++frame)
        schedule_drop(frame);
    EXPECT_EQ(random_draw(), fourth);
}

TEST_F(BaddiesTest, PickOnAWeightThatIsNotHangingIsLost)
{
    random_seed(99);
    int pick = random_draw() % 18;
    const Baddie states[] = {
        {1, 1, 0, 200, 0},  // falling
        {1, 0, 0, 16, 1},   // landed
        {0, 0, 0, 16, 0},   // shot
    };
    for (const Baddie& s : states) {
        reset_baddies(true);
        baddies[pick] = s;
        baddies[pick].x = hooks[pick];
        Baddie before[NUM_BADDIES];
        // Copied after the state is in place and byte for byte, padding included, so memcmp can
        // compare the whole arrays.
        std::memcpy(before, baddies, sizeof before);
        // The same seed makes the draw land on the weight that cannot drop. No other weight may
        // fall in its place.
        random_seed(99);
        schedule_drop(20);
        EXPECT_EQ(std::memcmp(before, baddies, sizeof before), 0)
            << "active " << int(s.active) << " falling " << int(s.falling) << " landed " << int(s.landed);
    }
}

TEST_F(BaddiesTest, FallSpeedGrowsEveryThreeLevels)
{
    const struct {
        // The speeds equal 1 + level / 3 in whole numbers: level 11 gives 1 + 3 = 4 and level 12
        // gives 5.
        int level;
        int speed;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {11, 4}, {12, 5}, {17, 6}, {18, 7}, {20, 7}};
    for (const auto& c : cases) {
        level = c.level;
        reset_baddies(true);
        baddies[4].falling = 1;
        baddies[4].y = 100;
        PlayState state;
        step_baddies(state);
        EXPECT_EQ(baddies[4].y, 100 + c.speed) << "level " << c.level;
        EXPECT_EQ(baddies[5].y, 16) << "a hanging weight stays put";
    }
}

TEST_F(BaddiesTest, FallingWeightLandsWhenItsTopReachesThePlank)
{
    // The weight moves first and is then compared with the plank. At level 1, 367 + 1 reaches
    // BASE, which is 368. At level 20 the speed is 7, so 362 becomes 369, and y stays there
    // instead of being pulled back to the line.
    const struct {
        int level;
        int tilt;
        int y_before;
        int y_after;
        bool landed;
    } cases[] = {
        {1, 0, 366, 367, false},
        {1, 0, 367, BASE, true},
        {20, 0, 362, 369, true},  // passes the line; drawn on it from now on
        {20, 0, 360, 367, false},
        // weight 4 at x = 150 on a plank sunk on the left: plank_y(150) = 387
        {1, -300, 385, 386, false},
        {1, -300, 386, 387, true},
    };
    for (const auto& c : cases) {
        level = c.level;
        tilt = c.tilt;
        reset_baddies(true);
        baddies[4].falling = 1;
        baddies[4].y = c.y_before;
        PlayState state;
        BaddieCounts counts = step_baddies(state);
        EXPECT_EQ(baddies[4].y, c.y_after);
        EXPECT_EQ(baddies[4].landed, c.landed ? 1 : 0) << "level " << c.level << " y " << c.y_before;
        EXPECT_EQ(baddies[4].falling, c.landed ? 0 : 1);
        EXPECT_EQ(counts.up, 18) << "a weight is counted as up in the step it lands";
        EXPECT_EQ(counts.landed, 0);
        // once landed it is counted as landed and no longer moves
        counts = step_baddies(state);
        EXPECT_EQ(counts.landed, c.landed ? 1 : 0);
        EXPECT_EQ(counts.up, c.landed ? 17 : 18);
    }
}

TEST_F(BaddiesTest, StepCountsWeightsUpAndLanded)
{
    baddies[0].active = 0;
    baddies[1].active = 0;
    baddies[1].landed = 1;
    baddies[2].landed = 1;
    baddies[3].landed = 1;
    baddies[4].falling = 1;
    PlayState state;
    BaddieCounts counts = step_baddies(state);
    // Weights 0 and 1 are shot and count nowhere, although 1 also has landed set. That leaves 18 -
    // 2 shot - 2 landed = 14 up, the falling one included.
    EXPECT_EQ(counts.up, 14);
    EXPECT_EQ(counts.landed, 2);
}

TEST_F(BaddiesTest, CannonballHitsABoxItTouchesEvenAtAnEdgeOrCorner)
{
    // Weight 4 hangs at (150, 16), 24 by 24; the cannonball is 8 by 8.
    const struct {
        // Sharing an edge coordinate counts as touching: a ball at 142 ends at 150, where the
        // weight begins, and one at 141 ends at 149. On the far side 150 + 24 = 174 still touches
        // and 175 does not.
        int bx, by;
        bool hit;
    } cases[] = {
        {142, 20, true},  {141, 20, false}, {174, 20, true},  {175, 20, false},
        {160, 8, true},   {160, 7, false},  {160, 40, true},  {160, 41, false},
        {142, 8, true},   {174, 40, true},  {141, 8, false},  {174, 41, false},
        {158, 24, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cannonball at (" << c.bx << ", " << c.by << ")");
        reset_baddies(true);
        only({4});
        clear_particles();
        score = 100;
        level = 7;
        PlayState state = bullet_at(c.bx, c.by);
        step_baddies(state);
        EXPECT_EQ(state.bullet_active, !c.hit);
        EXPECT_EQ(baddies[4].active, c.hit ? 0 : 1);
        // A hit is worth the current level, so 100 becomes 107 at level 7.
        EXPECT_EQ(score, c.hit ? 107 : 100);
        EXPECT_EQ(live_particles(), c.hit ? 10 : 0);
    }
}

TEST_F(BaddiesTest, ShotWeightBurstsIntoTenChipsOverItsBox)
{
    only({4});
    baddies[4].y = 100;
    PlayState state = bullet_at(150, 100);
    step_baddies(state);
    for (int i = 0; i < 10; ++i) {
        const Particle& p = particles[i];
        EXPECT_EQ(p.time, 32) << "slot " << i;
        EXPECT_EQ(p.kind, PARTICLE_CHIP) << "slot " << i;
        // Chips start on pixels inside the box, so 174 and 124 are excluded here, although the hit
        // test counts those edges as touching.
        EXPECT_TRUE(p.x >= 150 && p.x < 174) << "slot " << i << " x " << p.x;
        EXPECT_TRUE(p.y >= 100 && p.y < 124) << "slot " << i << " y " << p.y;
    }
    EXPECT_EQ(particles[10].time, 0);
}

TEST_F(BaddiesTest, FullParticleTableGivesFewerChipsButTheFullScore)
{
    only({4});
    // Sixty used slots leave room for four of the ten chips, and the other six are dropped. Slot
    // 59 keeping its 5 shows that a live particle is not overwritten.
    for (int i = 0; i < 60; ++i)
        particles[i] = {5, PARTICLE_CHIP, 0, 0, 0, 0};
    level = 3;
    PlayState state = bullet_at(150, 16);
    step_baddies(state);
    EXPECT_EQ(score, 3);
    EXPECT_EQ(live_particles(), 64);
    EXPECT_EQ(particles[59].time, 5);
}

TEST_F(BaddiesTest, OneCannonballShootsOnlyTheLowestIndexItTouches)
{
    only({0, 1});
    // x 74 to 82 touches weight 0 (54 to 78) and weight 1 (78 to 102)
    PlayState state = bullet_at(74, 16);
    step_baddies(state);
    EXPECT_EQ(baddies[0].active, 0);
    EXPECT_EQ(baddies[1].active, 1);
    // The first hit uses up the ball, so weight 1 survives although the ball touches its left edge
    // at 78.
    EXPECT_FALSE(state.bullet_active);
    EXPECT_EQ(score, 1);
}

TEST_F(BaddiesTest, LandedWeightsCannotBeShotButOneLandingNowCan)
{
    baddies[4].landed = 1;
    // Left in the ball's path on purpose, so only the landed flag can spare it.
    baddies[4].y = 16;
    PlayState state = bullet_at(158, 16);
    step_baddies(state);
    EXPECT_EQ(baddies[4].active, 1);
    EXPECT_TRUE(state.bullet_active);
    EXPECT_EQ(score, 0);

    reset_baddies(true);
    baddies[4].falling = 1;
    // It moves to 368 and lands, and the ball's box ends at 360 + 8 = 368, so they touch. Only a
    // weight that had landed before this step is out of reach.
    baddies[4].y = 367;
    state = bullet_at(158, 360);
    BaddieCounts counts = step_baddies(state);
    EXPECT_EQ(baddies[4].active, 0);
    EXPECT_EQ(baddies[4].landed, 1) << "the flags stay as the hit found them";
    EXPECT_FALSE(state.bullet_active);
    EXPECT_EQ(score, 1);
    EXPECT_EQ(counts.up, 18);
}

TEST_F(BaddiesTest, FallingWeightThatReachesTheCannonWrecksIt)
{
    // The cannon at -60 spans x 232 to 288 and y 352 to 368; weight 8 hangs at x 246.
    const struct {
        // The weight falls 1 pixel before the test and is 24 high: from 326 its bottom comes to
        // 351, just short of the cannon, and from 327 to 352, which touches.
        int y_before;
        bool wrecked;
    } cases[] = {{326, false}, {327, true}, {360, true}};
    for (const auto& c : cases) {
        reset_baddies(true);
        clear_particles();
        wreck_timer = 0;
        cannon_x = -60;
        baddies[8].falling = 1;
        baddies[8].y = c.y_before;
        PlayState state;
        step_baddies(state);
        EXPECT_EQ(wreck_timer, c.wrecked ? 128 : 0) << "y " << c.y_before;
        EXPECT_EQ(particles[0].kind == PARTICLE_DEBRIS && particles[0].time == 128, c.wrecked);
        EXPECT_EQ(cannon_x, -60) << "a wreck does not move the cannon";
    }
}

TEST_F(BaddiesTest, WeightShotOverTheCannonStillWrecksIt)
{
    cannon_x = -60;
    only({8});
    baddies[8].falling = 1;
    // Falls to 341, so its bottom at 365 is inside the cannon's band in the same step in which the
    // ball hits it.
    baddies[8].y = 340;
    PlayState state = bullet_at(250, 340);
    step_baddies(state);
    EXPECT_EQ(baddies[8].active, 0);
    EXPECT_EQ(score, 1);
    EXPECT_EQ(wreck_timer, 128);
}

TEST_F(BaddiesTest, WeightsAreDrawnWhereTheyHangFallOrRideThePlank)
{
    tilt = 300;
    baddies[2].landed = 1;
    baddies[2].y = 16;
    baddies[5].active = 0;
    baddies[7].falling = 1;
    baddies[7].y = 200;
    draw_baddies(true);

    Picture expected(BG);
    std::vector<SDL_Rect> drawn;
    for (int i = 0; i < NUM_BADDIES; ++i) {
        if (i == 5)
            continue;
        // The landed weight ignores its stored y of 16. This tilt raises the left side, and the
        // plank at x = 102 lies at 343.
        int y = i == 2 ? 343 : i == 7 ? 200 : 16;
        expected.blit(IMG_BADDIE1, hooks[i], y);
        drawn.push_back(rect_of(hooks[i], y, 24, 24));
    }
    EXPECT_TRUE(expected.equals_screen());
    EXPECT_EQ(recorded(), drawn);

    num_rects = 0;
    // The false pass puts the background back and records the same rectangles as the drawing pass.
    draw_baddies(false);
    EXPECT_TRUE(Picture(BG).equals_screen());
    EXPECT_EQ(recorded(), drawn);
}

TEST_F(BaddiesTest, WeightFarBelowTheScreenIsNeitherDrawnNorRecorded)
{
    only({4});
    baddies[4].y = 65536 + 100;  // 100 in a 16-bit rectangle
    draw_baddies(true);
    EXPECT_TRUE(Picture(BG).equals_screen());
    EXPECT_EQ(num_rects, 0);
}

}  // namespace
