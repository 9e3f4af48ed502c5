/*
 * Pins the arithmetic and the drawing of the see-saw to exact numbers. Everything turns on the
 * shared `tilt`: torque changes it, the plank's height at a column follows from it, and the
 * detonators and plungers follow from that height. The tests set this state directly, call one
 * step, and compare either the numbers or the whole screen and the recorded rectangles with a
 * picture built by hand. The expected values depend on integer division that truncates toward
 * zero. A test that draws again must first set `num_rects` to 0, or the earlier rectangles are
 * compared too.
 */
#include "play/seesaw.h"

#include <algorithm>
#include <climits>

#include "field_fixture.h"

namespace {

using SeesawTest = FieldTest;

// Here x is a screen column, with the pivot at 320.
struct PlankCase {
    int tilt;
    int x;
    int y;
};

TEST_F(SeesawTest, PlankHeightFollowsTiltWithTruncatingDivisions)
{
    // The heights agree with BASE + (x - 320) * tilt / 32 / 80, with BASE at 368. For tilt 100 at
    // x = 0: -32000 / 32 = -1000, / 80 = -12, so 356.
    const PlankCase cases[] = {
        {0, 0, BASE},     {0, 639, BASE},  {100, 320, BASE}, {-7777, 320, BASE},
        {100, 0, 356},    {100, 639, 380}, {100, 1, 356},    {-100, 0, 380},
        {7, 0, BASE},     {8, 0, 367},     {-8, 0, 369},     {100, -1000, 317},
        // -2559 / 32 truncates to -79, not -80, so the plank stays at base
        {2559, 319, BASE},
        // -320 * tilt wraps in 32 bits to 320, as the machine's multiply would.
        {INT_MAX, 0, BASE},
    };
    for (const PlankCase& c : cases) {
        tilt = c.tilt;
        EXPECT_EQ(plank_y(c.x), c.y) << "tilt " << c.tilt << " x " << c.x;
    }
}

// Unlike in PlankCase, x is the signed distance from the pivot, so 0 adds no torque.
struct TorqueCase {
    int tilt_before;
    int x;
    int mass;
    int tilt_after;
};

TEST_F(SeesawTest, TorqueIsDistanceTimesMassOver320TruncatedTowardZero)
{
    // The pairs sit on either side of a whole step: 6 * 50 = 300 gives 0 and 7 * 50 = 350 gives 1.
    // From tilt 5, 15000 / 320 = 46 leads to 51 or -41.
    const TorqueCase cases[] = {
        {0, 6, 50, 0},     {0, -6, 50, 0},      {0, 7, 50, 1},       {0, -7, 50, -1},
        {0, 31, 10, 0},    {0, -31, 10, 0},     {0, 32, 10, 1},      {0, -32, 10, -1},
        {5, 300, 50, 51},  {5, -300, 50, -41},  {-40, 0, 50, -40},
    };
    for (const TorqueCase& c : cases) {
        tilt = c.tilt_before;
        add_torque(c.x, c.mass);
        EXPECT_EQ(tilt, c.tilt_after) << "tilt " << c.tilt_before << " x " << c.x << " mass " << c.mass;
    }
}

// The frames among 1..40 in which the cannon at x = 100 loads the plank (15 each time).
TEST_F(SeesawTest, PlankIsLoadedOnlyInFramesOfTheDropPeriod)
{
    struct {
        int level;
        std::vector<int> frames;
    } cases[] = {
        {1, {20, 40}},
        {10, {11, 22, 33}},
        {19, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40}},
    };
    for (const auto& c : cases) {
        level = c.level;
        tilt = 0;
        cannon_x = 100;
        std::vector<int> loaded;
        for (int frame = 1; frame <= 40; ++frame) {
            int before = tilt;
            load_plank(frame);
            if (tilt != before) {
                EXPECT_EQ(tilt - before, 15) << "level " << c.level << " frame " << frame;
                loaded.push_back(frame);
            }
        }
        EXPECT_EQ(loaded, c.frames) << "level " << c.level;
    }
    // At level 20 the period is down to one frame, so five calls add 5 * 15.
    level = 20;
    tilt = 0;
    for (int frame = 1; frame <= 5; ++frame)
        load_plank(frame);
    EXPECT_EQ(tilt, 75);
}

TEST_F(SeesawTest, OnlyLandedWeightsLoadThePlankAtTheirCentre)
{
    // With a period of one frame each call below loads the plank, and a centred cannon keeps its
    // own torque out of the sums.
    level = 20;
    cannon_x = 0;
    load_plank(1);
    EXPECT_EQ(tilt, 0) << "a centred cannon weighs nothing on the plank";

    // Weight 0 has its centre at 66, 254 left of the centre: -2540 / 320 = -7.
    baddies[0].landed = 1;
    load_plank(2);
    EXPECT_EQ(tilt, -7);

    // Weight 9 is its mirror image; the two cancel exactly.
    baddies[9].landed = 1;
    // The cancelling needs truncation toward zero: 2540 / 320 is 7.9, and rounding down would give
    // 7 on one side and -8 on the other.
    tilt = 0;
    load_plank(3);
    EXPECT_EQ(tilt, 0);

    // Hanging, falling and shot weights add nothing, a shot one even when it had landed.
    baddies[9].landed = 0;
    baddies[9].falling = 1;
    baddies[3].active = 0;
    baddies[3].landed = 1;
    tilt = 0;
    load_plank(4);
    // Weight 0 is still landed and accounts for the whole -7.
    EXPECT_EQ(tilt, -7);
}

TEST_F(SeesawTest, DetonatorGoesOffOnlyWhenAnEndSinksBelowItsTop)
{
    // The detonator's top is at 440; tilt 585 puts the right end exactly there.
    const struct {
        int tilt;
        int end_y;
        bool on;
    } cases[] = {
        {585, 440, false}, {586, 441, true}, {-583, 440, false}, {-584, 441, true}, {0, BASE, false},
    };
    for (const auto& c : cases) {
        tilt = c.tilt;
        EXPECT_EQ(c.tilt > 0 ? plank_y(639) : plank_y(0), c.end_y) << "tilt " << c.tilt;
        EXPECT_EQ(plank_on_detonator(), c.on) << "tilt " << c.tilt;
    }
}

TEST_F(SeesawTest, LevelPlankIsARowOfTilesOnTheAxis)
{
    draw_plank(true);
    Picture expected(BG);
    std::vector<SDL_Rect> tiles;
    for (int x = 0; x < 640; x += 32) {
        expected.blit(IMG_PANEL, x, BASE);
        tiles.push_back(rect_of(x, BASE, 32, 16));
    }
    EXPECT_TRUE(expected.equals_screen());
    EXPECT_EQ(recorded(), tiles);

    num_rects = 0;
    // Erasing restores the background and records the same tiles again, so that the display is
    // updated where the plank was.
    draw_plank(false);
    EXPECT_TRUE(Picture(BG).equals_screen());
    EXPECT_EQ(recorded(), tiles);
}

TEST_F(SeesawTest, TiltedPlankIsAStaircaseOfTilesAtTheirLeftEdges)
{
    tilt = 300;
    draw_plank(true);
    Picture expected(BG);
    for (int x = 0; x < 640; x += 32)
        expected.blit(IMG_PANEL, x, plank_y(x));
    EXPECT_TRUE(expected.equals_screen());
    // Fixed numbers back up the picture, which itself relies on plank_y. The last tile is 33 down,
    // the height at its left edge 608; at column 639 it would be 37.
    EXPECT_EQ(rects[0], rect_of(0, BASE - 37, 32, 16));
    EXPECT_EQ(rects[19], rect_of(608, BASE + 33, 32, 16));
}

TEST_F(SeesawTest, TilesFarOffTheScreenAreNeitherDrawnNorRecorded)
{
    // The tile at x = 0 lies at y = -65436, which a 16-bit rectangle would turn into 100.
    tilt = 526432;
    ASSERT_EQ(plank_y(0), -65436);
    draw_plank(true);
    Picture expected(BG);
    // This tile starts at the pivot, so no tilt moves it. Its neighbours at 288 and 352 are
    // already 6580 pixels away.
    expected.blit(IMG_PANEL, 320, BASE);
    EXPECT_TRUE(expected.equals_screen());
    EXPECT_EQ(recorded(), std::vector<SDL_Rect>{rect_of(320, BASE, 32, 16)});
}

struct PlungerCase {
    int tilt;
    bool left;
    int plunger_y;
};

TEST_F(SeesawTest, PlungerRestsUntilThePlankPushesItIntoTheDetonator)
{
    // A pushed plunger has its top at the plank's underside, plank_y at its left edge plus 16. At
    // tilt -400 the left one is 308 from the pivot: 368 + 48 + 16 = 432. The right one, only 284
    // away, reaches 428.
    const PlungerCase cases[] = {
        {0, true, 388},    {0, false, 388},   {400, true, 388},   {-400, false, 388},
        {-400, true, 432}, {400, false, 428}, {-200, true, 408},
        // the underside level with the plunger's top: still at rest
        {-34, true, 388},
    };
    for (const PlungerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "tilt " << c.tilt << (c.left ? " left" : " right"));
        tilt = c.tilt;
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, BG.r, BG.g, BG.b));
        num_rects = 0;
        int plunger_x = c.left ? 12 : 604;
        int detonator_x = c.left ? 0 : 592;
        if (c.left)
            draw_left_detonator(true);
        else
            draw_right_detonator(true);

        Picture expected(BG);
        expected.blit(IMG_PLUNGER, plunger_x, c.plunger_y);
        expected.blit(IMG_DETONATOR, detonator_x, 440);
        EXPECT_TRUE(expected.equals_screen());
        // The plunger is 52 high but its rectangle stops at the bottom of the screen: at 432 only
        // 48 rows remain.
        int visible_h = std::min(52, 480 - c.plunger_y);
        std::vector<SDL_Rect> drawn = {rect_of(plunger_x, c.plunger_y, 24, visible_h), rect_of(detonator_x, 440, 48, 40)};
        EXPECT_EQ(recorded(), drawn);
    }
}

TEST_F(SeesawTest, ErasingADetonatorWipesOnlyItsPlunger)
{
    draw_left_detonator(true);
    draw_right_detonator(true);
    num_rects = 0;
    draw_left_detonator(false);
    draw_right_detonator(false);

    Picture expected(BG);
    expected.blit(IMG_DETONATOR, 0, 440);
    expected.blit(IMG_DETONATOR, 592, 440);
    EXPECT_TRUE(expected.equals_screen());
    // A resting plunger ends at 388 + 52 = 440, just where the detonator begins, so wiping it
    // takes nothing from the box.
    EXPECT_EQ(recorded(), (std::vector<SDL_Rect>{rect_of(12, 388, 24, 52), rect_of(604, 388, 24, 52)}));
}

TEST_F(SeesawTest, PlankCoversThePlungerItPushes)
{
    tilt = -400;
    draw_left_detonator(true);
    // The order matters: the tile at x = 0 spans 418 to 434 and the plunger starts at 432, so the
    // plank must be drawn last to hide those two rows.
    draw_plank(true);
    Picture expected(BG);
    expected.blit(IMG_PLUNGER, 12, 432);
    expected.blit(IMG_DETONATOR, 0, 440);
    for (int x = 0; x < 640; x += 32)
        expected.blit(IMG_PANEL, x, plank_y(x));
    EXPECT_TRUE(expected.equals_screen());
}

}  // namespace
