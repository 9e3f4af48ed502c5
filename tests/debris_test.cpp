/*
 * Follows a particle through its life: taking a slot and its random draws, moving and bouncing,
 * being painted and wiped. The tests write straight into the shared particle table, wreck_timer
 * and tilt, run one step, and compare slots, recorded rectangles or pixels. Debris has to end
 * together with the wreck countdown, so the test of its whole life runs countdown, motion and draw
 * in play order. Where randomness matters a test reseeds and compares the next draw, which shows
 * how many draws a call used.
 */
#include "play/debris.h"

#include <algorithm>
#include <cstring>

#include "field_fixture.h"
#include "play/seesaw.h"

namespace {

// At 32 bits every colour reads back exactly.
class DebrisTest : public FieldTest32 {
protected:
    static void fill_table(int kind, int time)
    {
        for (Particle& p : particles)
            p = {time, kind, 5, 5, 1, 1};
    }

    static int count(int kind)
    {
        int n = 0;
        for (const Particle& p : particles)
            n += p.time != 0 && p.kind == kind;
        return n;
    }

    // One frame of the play loop as far as the particles go: the wreck countdown, the motion
    // step, then the draw pass.
    static void particle_frame(int frame)
    {
        // Emptied first, so that num_rects afterwards counts this frame's rectangles alone.
        // Countdown and motion each take one off per call, which keeps wreck_timer and the time of
        // debris equal.
        num_rects = 0;
        count_down_wreck();
        move_particles(frame);
        draw_particles(true);
    }
};

TEST_F(DebrisTest, NewParticleTakesTheLowestFreeSlot)
{
    for (int i : {0, 1, 2, 3, 4, 6})
        particles[i] = {9, PARTICLE_CHIP, 0, 0, 0, 0};
    // Slots 5 and 7 are the gaps: the first spawn fills 5, the second must pass the taken 6.
    spawn_particle(10, 10, 20, 20, PARTICLE_CHIP);
    EXPECT_EQ(particles[5].time, 32);
    spawn_particle(10, 10, 20, 20, PARTICLE_DEBRIS);
    EXPECT_EQ(particles[7].time, 128);
    EXPECT_EQ(particles[7].kind, PARTICLE_DEBRIS);
    EXPECT_EQ(particles[8].time, 0);
}

TEST_F(DebrisTest, NewParticlesSpreadOverTheBoxAndMostlyStartUpward)
{
    int min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;
    int min_xv = 100, max_xv = -100, min_yv = 100, max_yv = -100;
    // It takes many spawns for the extremes to turn up. The box is open at its right and bottom
    // edges: 110 gives x up to 109, 53 gives y up to 52.
    for (int round = 0; round < 20; ++round) {
        clear_particles();
        for (int i = 0; i < NUM_PARTICLES; ++i)
            spawn_particle(100, 50, 110, 53, PARTICLE_CHIP);
        for (const Particle& p : particles) {
            ASSERT_EQ(p.time, 32);
            min_x = std::min(min_x, p.x);
            max_x = std::max(max_x, p.x);
            min_y = std::min(min_y, p.y);
            max_y = std::max(max_y, p.y);
            min_xv = std::min(min_xv, p.xv);
            max_xv = std::max(max_xv, p.xv);
            min_yv = std::min(min_yv, p.yv);
            max_yv = std::max(max_yv, p.yv);
        }
    }
    EXPECT_EQ(min_x, 100);
    EXPECT_EQ(max_x, 109);
    EXPECT_EQ(min_y, 50);
    EXPECT_EQ(max_y, 52);
    EXPECT_EQ(min_xv, -4);
    EXPECT_EQ(max_xv, 4);
    EXPECT_EQ(min_yv, -10);
    EXPECT_EQ(max_yv, 4);
}

TEST_F(DebrisTest, FullTableRefusesANewParticleWithoutADraw)
{
    fill_table(PARTICLE_CHIP, 7);
    Particle before[NUM_PARTICLES];
    std::memcpy(before, particles, sizeof before);
    // The same seed gives the same sequence, so a draw used by the refused spawn would make the
    // next random_draw return the second number instead of first.
    random_seed(3);
    int first = random_draw();
    random_seed(3);
    spawn_particle(0, 0, 10, 10, PARTICLE_DEBRIS);
    EXPECT_EQ(std::memcmp(before, particles, sizeof before), 0);
    EXPECT_EQ(random_draw(), first);
}

TEST_F(DebrisTest, WreckFillsEvenSlotsWithDebrisAndSparesOddSlotChips)
{
    // Even slots become debris whatever they hold, odd ones just when free. With chips in the odd
    // slots from 3 on, 32 even slots and the free slot 1 make 33.
    const struct {
        const char* table;
        int chips_before;  // chips in odd slots from this one on
        int debris_after;
    } cases[] = {
        {"all chips", 0, 32},
        {"empty", 64, 64},
        {"odd chips but slot 1", 3, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        clear_particles();
        // 64 lies past the last slot and stands for no chips. Even slots get chips in the case
        // starting at 0 alone. Using i as x makes the chips differ, so a moved one would show.
        if (c.chips_before < 64)
            for (int i = 0; i < NUM_PARTICLES; ++i)
                if (i % 2 == 0 ? c.chips_before == 0 : i >= c.chips_before)
                    particles[i] = {20, PARTICLE_CHIP, i, 7, 1, -1};
        Particle before[NUM_PARTICLES];
        std::memcpy(before, particles, sizeof before);
        wreck_timer = 0;
        wreck_cannon(0);
        EXPECT_EQ(wreck_timer, 128);
        EXPECT_EQ(count(PARTICLE_DEBRIS), c.debris_after);
        for (int i = 0; i < NUM_PARTICLES; ++i) {
            const Particle& p = particles[i];
            if (before[i].time != 0 && i % 2 == 1) {
                EXPECT_EQ(std::memcmp(&p, &before[i], sizeof p), 0) << "slot " << i;
                continue;
            }
            EXPECT_EQ(p.kind, PARTICLE_DEBRIS) << "slot " << i;
            EXPECT_EQ(p.time, 128) << "slot " << i;
        }
    }
}

TEST_F(DebrisTest, DebrisStartsOnAndBelowThePlankUnderTheCannon)
{
    // left is 320 + cannon - 28, half the box's width: a cannon at -100 gives 192. top is the
    // plank line under the cannon at that tilt.
    const struct {
        int cannon, tilt;
        int left, top;  // the box is 56 wide (cannon and wheels) and 32 high
    } cases[] = {{0, 0, 292, BASE}, {-100, 300, 192, 357}, {250, -200, 542, 349}};
    for (const auto& c : cases) {
        clear_particles();
        tilt = c.tilt;
        wreck_cannon(c.cannon);
        int min_x = 10000, max_x = -10000, min_y = 10000, max_y = -10000;
        for (const Particle& p : particles) {
            min_x = std::min(min_x, p.x);
            max_x = std::max(max_x, p.x);
            min_y = std::min(min_y, p.y);
            max_y = std::max(max_y, p.y);
        }
        EXPECT_GE(min_x, c.left) << "cannon " << c.cannon;
        EXPECT_LE(max_x, c.left + 55) << "cannon " << c.cannon;
        EXPECT_GE(min_y, c.top) << "cannon " << c.cannon;
        EXPECT_LE(max_y, c.top + 31) << "cannon " << c.cannon;
        EXPECT_GT(max_x - min_x, 40) << "spread over the whole box";
        EXPECT_GT(max_y - min_y, 20) << "spread over the whole box";
    }
}

TEST_F(DebrisTest, ParticlesFallEveryThirdFrameAndBounceOnThePlankLine)
{
    // A piece moves by its old speed, gains 1 downward on frames divisible by 3, then bounces. At
    // frame 3 a piece at 100 with yv -5 goes to 95 and ends with -4; one at 367 with yv 4 passes
    // the line, is set on it, and 4 + 1 turns into -5. Reaching the line is enough: 364 + 4 = 368
    // bounces, 363 + 4 = 367 does not.
    const struct {
        int frame, tilt;
        Particle before;
        int x, y, yv;
    } cases[] = {
        {1, 0, {5, PARTICLE_CHIP, 100, 100, 3, -5}, 103, 95, -5},
        {3, 0, {5, PARTICLE_CHIP, 100, 100, 3, -5}, 103, 95, -4},
        {2, 0, {5, PARTICLE_DEBRIS, 100, 100, -4, 0}, 96, 100, 0},
        {1, 0, {5, PARTICLE_CHIP, 100, 363, 0, 4}, 100, 367, 4},
        {1, 0, {5, PARTICLE_CHIP, 100, 367, 0, 4}, 100, BASE, -4},
        {3, 0, {5, PARTICLE_CHIP, 100, 367, 0, 4}, 100, BASE, -5},
        {1, 0, {5, PARTICLE_CHIP, 100, 364, 0, 4}, 100, BASE, -4},
        // the line goes on beyond the screen: plank_y(-2000) = 278 at tilt 100
        {1, 100, {5, PARTICLE_CHIP, -1998, 276, -2, 4}, -2000, 278, -4},
        // a plank end that rises under a piece moving up lifts it onto the line, heading down
        {1, -300, {5, PARTICLE_CHIP, 100, 400, 0, -2}, 100, 393, 2},
    };
    for (const auto& c : cases) {
        tilt = c.tilt;
        clear_particles();
        particles[3] = c.before;
        move_particles(c.frame);
        const Particle& p = particles[3];
        EXPECT_EQ(p.x, c.x) << "case at frame " << c.frame << " y " << c.before.y;
        EXPECT_EQ(p.y, c.y) << "case at frame " << c.frame << " y " << c.before.y;
        EXPECT_EQ(p.yv, c.yv) << "case at frame " << c.frame << " y " << c.before.y;
        EXPECT_EQ(p.xv, c.before.xv);
        EXPECT_EQ(p.time, 4);
    }
}

TEST_F(DebrisTest, ChipShotInFrameNIsDrawnForTheLastTimeInFrameNPlus30)
{
    const int n = 7;
    int last_drawn = 0, freed = 0;
    for (int frame = 1; frame <= 50; ++frame) {
        num_rects = 0;
        if (frame == n) {
            spawn_particle(300, 100, 301, 101, PARTICLE_CHIP);
            // Without a starting speed the chip just falls and stays on the screen for its whole
            // life, so a frame without rectangles means it has ended.
            particles[0].xv = 0;
            particles[0].yv = 0;
        }
        // The spawn comes before the motion step of its own frame, so time is 31 after frame n, 1
        // after n + 30 and 0 after n + 31.
        move_particles(frame);
        if (frame >= n && particles[0].time == 0 && freed == 0)
            freed = frame;
        draw_particles(true);
        if (num_rects > 0)
            last_drawn = frame;
    }
    EXPECT_EQ(last_drawn, n + 30);
    EXPECT_EQ(freed, n + 31);
}

TEST_F(DebrisTest, DebrisOfAWreckEndsDarkBlueWithTheWreckInterval)
{
    wreck_cannon(0);
    ASSERT_EQ(count(PARTICLE_DEBRIS), 64);
    const Rgb8 dark_blue = {0, 64, 128};
    int frame = 10;
    // Stops with wreck_timer at 1. The random spread of the colours has then shrunk to a single
    // value, so the draws add nothing to the base (0, 64, 128).
    for (; wreck_timer > 1; ++frame) {
        particle_frame(frame);
        for (const Particle& p : particles)
            ASSERT_EQ(p.time, wreck_timer) << "debris lives exactly as long as the wreck";
    }
    // The last frame of the interval: every piece on the screen is (0, 64, 128).
    ASSERT_GT(num_rects, 0);
    for (int i = 0; i < num_rects; ++i) {
        const SDL_Rect& r = rects[i];
        EXPECT_TRUE(all_pixels(r.x, r.y, r.w, r.h, dark_blue)) << r;
    }
    particle_frame(frame);
    EXPECT_EQ(wreck_timer, 0);
    EXPECT_EQ(count(PARTICLE_DEBRIS), 0);
    EXPECT_EQ(num_rects, 0);
}

TEST_F(DebrisTest, ErasePassWipesEveryPieceWithoutADraw)
{
    wreck_timer = 40;
    particles[0] = {10, PARTICLE_CHIP, 10, 10, 0, 0};
    particles[1] = {40, PARTICLE_DEBRIS, 20, 20, 0, 0};
    particles[2] = {10, PARTICLE_CHIP, -1, 30, 0, 0};
    draw_particles(true);
    // A chip covers 2 by 2 pixels, debris 3 by 3; the chip at x = -1 keeps its one visible column.
    const std::vector<SDL_Rect> pieces = {rect_of(10, 10, 2, 2), rect_of(20, 20, 3, 3), rect_of(0, 30, 1, 2)};
    EXPECT_EQ(recorded(), pieces);

    num_rects = 0;
    random_seed(8);
    int first = random_draw();
    random_seed(8);
    draw_particles(false);
    EXPECT_EQ(random_draw(), first);
    EXPECT_EQ(recorded(), pieces);
    EXPECT_TRUE(Picture(BG).equals_screen());
}

TEST_F(DebrisTest, PiecesTakeTheirDrawsInSlotOrderSeenOrNot)
{
    wreck_timer = 50;
    // slot 0 is far off the screen (x = 100 in a 16-bit rectangle), slot 2 is free
    particles[0] = {50, PARTICLE_DEBRIS, 65536 + 100, 100, 0, 0};
    particles[1] = {20, PARTICLE_CHIP, 10, 10, 0, 0};
    particles[3] = {50, PARTICLE_DEBRIS, 20, 20, 0, 0};
    random_seed(4243);
    // d[0] to d[2] go to the unseen debris in slot 0, d[3] and d[4] to the chip, d[5] to d[7] to
    // slot 3. The free slot 2 takes none.
    int d[8];
    for (int& v : d)
        v = random_draw();
    int after = random_draw();

    random_seed(4243);
    draw_particles(true);
    EXPECT_EQ(random_draw(), after) << "three draws a piece of debris, two a chip";

    // The chip is cut from the sprite at a drawn offset of 0 to 22. Debris draws red, green and
    // blue in that order, a spread of 50 on top of 0, 64 and 128. Nothing is expected at (100,
    // 100), where a wrapped x of slot 0 would paint.
    Picture expected(BG);
    expected.blit_piece(IMG_BADDIE1, d[3] % 23, d[4] % 23, 2, 2, 10, 10);
    expected.fill(20, 20, 3, 3, static_cast<Uint8>(d[5] % 50), static_cast<Uint8>(d[6] % 50 + 64),
                  static_cast<Uint8>(d[7] % 50 + 128));
    EXPECT_TRUE(expected.equals_screen());
    EXPECT_EQ(recorded(), (std::vector<SDL_Rect>{rect_of(10, 10, 2, 2), rect_of(20, 20, 3, 3)}));
}

}  // namespace
