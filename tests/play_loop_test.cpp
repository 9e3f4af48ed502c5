/*
 * Tests the play loop at three depths: single events handed to handle_play_event, the update block
 * run alone, and whole frames through start_game and play_frame. The game's state is split between
 * a PlayState passed in and globals such as level, tilt, cannon_x, wreck_timer and baddies, so a
 * table that needs a clean field calls fresh_field() before it sets up a case. Input is scripted
 * on the virtual platform by frame number, and that number counts the frames of a burst as well as
 * play frames. Results are read from the state, the globals, the flip and update counts and the
 * pixels of the screen.
 */
#include "play/play_loop.h"

#include <string>
#include <vector>

#include "field_fixture.h"
#include "play/detonation.h"
#include "play/seesaw.h"

namespace {

class PlayLoop : public FieldTest {
protected:
    // A new screen, platform and field for the next case of a table.
    void fresh_field()
    {
        // The old fixture is taken down before the new one is built. The platform's frame count
        // starts over with it, so a case can script events from frame 1 again, but hooks and flip
        // counts from the case before no longer apply.
        TearDown();
        SetUp();
    }
};

// Writes the set flags in a fixed order, so one string comparison also proves that no other flag
// is set. Each word ends in a space except the seek part, which ends in its number, as in "right
// seek 50". seek_x shows up only while seeking is set.
std::string flags(const PlayState& s)
{
    std::string out;
    out += s.done ? "done " : "";
    out += s.quit ? "quit " : "";
    out += s.left_held ? "left " : "";
    out += s.right_held ? "right " : "";
    out += s.fire_pressed ? "fire " : "";
    out += s.seeking ? "seek " + std::to_string(s.seek_x) : "";
    return out;
}

// Each row starts from a fresh PlayState, so a flag missing from the result was either never set
// or cleared by the event. Pressing an arrow clears the opposite arrow and the seek; releasing one
// clears just its own flag; mouse motion leaves held keys alone.
TEST_F(PlayLoop, EventTable)
{
    const struct {
        const char* name;
        SDL_Event event;
        // Matters for mouse motion, which is ignored in frames 1 and 2 and accepted from frame 3.
        int frame_count;
        const char* before;  // flags set before the event: l, r, s (seeking at 50)
        // The exact text flags() gives. A seek target is the mouse column measured from the screen
        // centre: 400 - 320 = 80, and 0 - 320 = -320.
        const char* after;
    } cases[] = {
        {"close request", quit_event(), 5, "", "done quit "},
        {"ESC", key_down(SDLK_ESCAPE), 5, "", "done "},
        {"left Alt+F4", key_down(SDLK_F4, KMOD_LALT), 5, "", "done quit "},
        {"right Alt+F4", key_down(SDLK_F4, KMOD_RALT), 5, "", "done quit "},
        {"F4 alone", key_down(SDLK_F4), 5, "l", "left "},
        {"F4 with Ctrl", key_down(SDLK_F4, KMOD_LCTRL), 5, "", ""},
        {"LEFT pressed", key_down(SDLK_LEFT), 5, "rs", "left "},
        {"RIGHT pressed", key_down(SDLK_RIGHT), 5, "ls", "right "},
        {"LEFT released", key_up(SDLK_LEFT), 5, "lrs", "right seek 50"},
        {"RIGHT released", key_up(SDLK_RIGHT), 5, "lr", "left "},
        {"space", key_down(SDLK_SPACE), 5, "", "fire "},
        {"space released", key_up(SDLK_SPACE), 5, "", ""},
        {"mouse button", mouse_button(10, 10), 5, "", "fire "},
        {"mouse motion in frame 1", mouse_motion(400, 300), 1, "l", "left "},
        {"mouse motion in frame 2", mouse_motion(400, 300), 2, "", ""},
        {"mouse motion in frame 3", mouse_motion(400, 300), 3, "l", "left seek 80"},
        {"mouse motion to the left edge", mouse_motion(0, 300), 9, "", "seek -320"},
        {"other key", key_down(SDLK_a), 5, "lrs", "left right seek 50"},
    };
    for (const auto& c : cases) {
        PlayState state;
        state.frame_count = c.frame_count;
        std::string before = c.before;
        state.left_held = before.find('l') != std::string::npos;
        state.right_held = before.find('r') != std::string::npos;
        if (before.find('s') != std::string::npos) {
            state.seeking = true;
            state.seek_x = 50;
        }
        handle_play_event(state, c.event);
        EXPECT_EQ(flags(state), c.after) << c.name;
    }
}

// ESC after a close request must leave quit set, and events that follow the request are still
// handled: the arrow is held and the motion seeks 100 - 320 = -220.
TEST_F(PlayLoop, EventsActInQueueOrderAndAQuitIsNeverTakenBack)
{
    PlayState state;
    // Past the first two frames, or the mouse motion would be ignored.
    state.frame_count = 10;
    for (const SDL_Event& e : {quit_event(), key_down(SDLK_ESCAPE), key_down(SDLK_LEFT), mouse_motion(100, 0)})
        handle_play_event(state, e);
    EXPECT_EQ(flags(state), "done quit left seek -220");
}

// Leaves active and y as they were: the weight counts as landed wherever it is, which is enough
// for the level check.
void land(int i)
{
    baddies[i].falling = 0;
    baddies[i].landed = 1;
}

// True only for a weight in its starting place: active, neither falling nor landed, and exactly as
// high as the letters sprite is tall.
bool hanging(int i)
{
    const Baddie& b = baddies[i];
    return b.active && !b.falling && !b.landed && b.y == sprite_h(IMG_LETTERS);
}

// The shot and landed ranges follow each other from baddie 0, and the rest keep hanging. With shot
// 2 and landed 15, baddies 0 and 1 are shot, 2 to 16 are landed and 17 still hangs, which holds
// the level back.
struct LevelCase {
    const char* name;
    int level;
    int shot;    // baddies 0 .. shot-1 are shot
    int landed;  // the next ones are landed
    int next_level;
    bool backdrop;
    Rgb colour;
};

TEST_F(PlayLoop, LevelCompletesWhenNothingHangsOrFalls)
{
    const LevelCase cases[] = {
        {"all landed at level 1: same black, still redrawn", 1, 0, 18, 2, true, {0, 0, 0}},
        {"one shot, the rest landed", 3, 1, 17, 4, true, {0, 64, 64}},
        {"all shot at level 19", 19, 18, 0, 20, true, {126, 22, 27}},
        {"all shot at level 20 stays 20", 20, 18, 0, 20, true, {126, 22, 27}},
        {"one still hanging", 5, 2, 15, 5, false, BG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_field();
        level = c.level;
        for (int i = 0; i < c.shot; ++i)
            baddies[i].active = 0;
        for (int i = c.shot; i < c.shot + c.landed; ++i)
            land(i);
        PlayState state;
        state.frame_count = 7;  // no load and no drop below level 20
        // Taken after the set-up, so the difference counts just the flips made by the update
        // block.
        int flips = vp->flips();

        run_update_block(state);

        EXPECT_EQ(level, c.next_level);
        EXPECT_EQ(vp->flips() - flips, c.backdrop ? 1 : 0);
        EXPECT_TRUE(all_pixels(0, 0, SCREEN_W, 300, Rgb8{c.colour.r, c.colour.g, c.colour.b}));
        // Without a level change the weights are not rehung, so the checks below do not apply.
        if (!c.backdrop)
            continue;
        EXPECT_TRUE(vp->shown_equals_screen());
        bool all_landed = c.landed == NUM_BADDIES;
        for (int i = 0; i < NUM_BADDIES; ++i) {
            // Shot weights are hung again while landed ones stay on the plank, unless all 18 have
            // landed: then nothing would be left to shoot and the whole row is hung anew. With one
            // shot and 17 landed, baddie 0 hangs again and 1 to 17 stay.
            bool stays = !all_landed && i >= c.shot && i < c.shot + c.landed;
            bool as_expected = stays ? baddies[i].active && baddies[i].landed : hanging(i);
            EXPECT_TRUE(as_expected) << "baddie " << i << (stays ? " stays on the plank" : " hangs");
        }
    }
}

using PlayLoop32 = FieldTest32;

// Each pair of levels has its colour; it is what a level change and a burst both paint.
TEST_F(PlayLoop32, EveryPairOfLevelsHasItsBackgroundColour)
{
    const struct {
        int first_level;
        Rgb8 colour;
    } pairs[] = {
        {1, {0, 0, 0}},       {3, {0, 64, 64}},   {5, {0, 64, 128}},   {7, {89, 67, 67}},   {9, {90, 100, 90}},
        {11, {142, 11, 11}},  {13, {85, 84, 6}},  {15, {34, 33, 134}}, {17, {84, 84, 21}}, {19, {126, 22, 27}},
    };
    PlayState state;
    start_game(state);
    EXPECT_TRUE(all_pixels(0, 0, SCREEN_W, 300, pairs[0].colour)) << "game start";
    for (const auto& p : pairs) {
        for (int next = p.first_level; next <= p.first_level + 1; ++next) {
            SCOPED_TRACE("level " + std::to_string(next));
            // Level 1 cannot be reached by completing a level, so its colour at game start is
            // checked before the loop.
            if (next > 1) {
                level = next - 1;
                // With no weight active, nothing hangs or falls, and the update block raises the
                // level by one.
                for (Baddie& b : baddies)
                    b.active = 0;
                PlayState completing;
                completing.frame_count = 1;  // no drop below level 20
                run_update_block(completing);
                ASSERT_EQ(level, next);
                EXPECT_TRUE(all_pixels(0, 0, SCREEN_W, 300, p.colour)) << "after the level change: " << pixel(10, 10);
            }
            // The burst's first frame will be the platform's next one. The ESC ends the burst
            // there, and detonate() reports it by returning 1.
            vp->at_frame(vp->frame() + 1, key_down(SDLK_ESCAPE));
            // Wipes out the colour left by the level change, so the next check can pass only if
            // the burst paints the backdrop itself.
            SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, BG.r, BG.g, BG.b));
            EXPECT_EQ(detonate(), 1);
            EXPECT_TRUE(all_pixels(0, 0, SCREEN_W, 300, p.colour)) << "after a burst: " << pixel(10, 10);
        }
    }
}

// A plank sunk far past the right detonator, and a field full of things a blast resets or keeps.
struct Blast {
    PlayState state;
    Particle chip = {20, PARTICLE_CHIP, 100, 200, 3, -5};

    Blast()
    {
        score = 77;
        level = 3;
        tilt = 2000;
        cannon_x = 120;
        state.frame_count = 41;  // not in the drop period of level 3
        state.cannon_vx = 7;
        state.left_held = true;
        state.right_held = true;
        state.seeking = true;
        state.seek_x = -30;
        state.fire_pressed = true;
        state.bullet_active = true;
        state.bullet_x = 100;
        state.bullet_y = 300;
        particles[5] = chip;
        land(3);
        baddies[4].active = 0;
        baddies[6].falling = 1;
        baddies[6].y = 150;
    }
};

// The update block does not poll by itself, so frame 1 is the burst's first frame. Left alone the
// burst takes 32 frames; a request to leave stops it after one, yet the field is still reset in
// full.
TEST_F(PlayLoop, DetonationResetsTheFieldButKeepsScoreLevelFramesAndParticles)
{
    const struct {
        const char* name;
        std::vector<SDL_Event> events;  // in the burst's first frame
        bool done;
        bool quit;
    } cases[] = {
        {"burst runs out", {}, false, false},
        {"ESC in the burst", {key_down(SDLK_ESCAPE)}, true, false},
        {"close request in the burst", {quit_event()}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_field();
        Blast blast;
        ASSERT_TRUE(plank_on_detonator());
        for (const SDL_Event& e : c.events)
            vp->at_frame(1, e);

        run_update_block(blast.state);

        const PlayState& s = blast.state;
        EXPECT_EQ(vp->frame(), c.events.empty() ? 32 : 1) << "frames of the burst";
        EXPECT_EQ(s.done, c.done);
        EXPECT_EQ(s.quit, c.quit);
        EXPECT_EQ(tilt, 0);
        EXPECT_EQ(cannon_x, 0);
        EXPECT_EQ(s.cannon_vx, 0);
        // Both held arrows and the seek are dropped, but a pending fire request survives the
        // blast.
        EXPECT_EQ(flags(s), std::string(c.done ? "done " : "") + (c.quit ? "quit " : "") + "fire ");
        EXPECT_EQ(s.seek_x, 0);
        EXPECT_FALSE(s.bullet_active);
        EXPECT_EQ(s.bullet_x, 0);
        EXPECT_EQ(s.bullet_y, 0);
        EXPECT_EQ(wreck_timer, 0);
        for (int i = 0; i < NUM_BADDIES; ++i)
            EXPECT_TRUE(hanging(i)) << "baddie " << i;
        EXPECT_EQ(score, 77);
        EXPECT_EQ(level, 3);
        EXPECT_EQ(s.frame_count, 41);
        // The chip keeps its time of 20 and its position, so the update block neither clears nor
        // moves particles.
        EXPECT_EQ(particles[5].time, blast.chip.time);
        EXPECT_EQ(particles[5].x, blast.chip.x);
        EXPECT_EQ(particles[5].yv, blast.chip.yv);
        // The burst ends on the level's fresh backdrop, shown whole.
        EXPECT_TRUE(all_pixels(0, 0, SCREEN_W, 300, Rgb8{0, 64, 64}));
        EXPECT_TRUE(vp->shown_equals_screen());
    }
}

// A tilt of 2000 is enough to detonate, as the Blast cases assert, and a burst would flip and
// level the plank. With the timer running, the frame does neither and just counts down from 5 to
// 4.
TEST_F(PlayLoop, NoDetonationWhileTheCannonIsWrecked)
{
    PlayState state;
    start_game(state);
    play_frame(state);
    tilt = 2000;
    wreck_timer = 5;
    int flips = vp->flips();
    play_frame(state);
    EXPECT_EQ(vp->flips(), flips);
    EXPECT_EQ(tilt, 2000);
    EXPECT_EQ(wreck_timer, 4);
}

// The delay is what remains of 16 ms after the work: 16 - 5 = 11. At 16 ms or more there must be
// no delay call at all, not one of length 0.
TEST_F(PlayLoop, FrameIsPacedToSixteenMillisecondsAndASlowOneIsNotDelayed)
{
    const struct {
        Uint32 work_ms;
        std::vector<Uint32> delays;
    } cases[] = {{0, {16}}, {5, {11}}, {15, {1}}, {16, {}}, {40, {}}};
    for (const auto& c : cases) {
        fresh_field();
        PlayState state;
        start_game(state);
        vp->work_ms = c.work_ms;
        play_frame(state);
        EXPECT_EQ(vp->delay_lengths(), c.delays) << "work " << c.work_ms << " ms";
        EXPECT_EQ(vp->updates(), 1);
    }
}

// The same motion is sent in each of the first three frames and only the third counts, giving 600
// - 320 = 280.
TEST_F(PlayLoop, MouseStartsASeekFromTheThirdFrameOfAGame)
{
    PlayState state;
    start_game(state);
    vp->at_frame(1, mouse_motion(600, 10));
    vp->at_frame(2, mouse_motion(600, 10));
    play_frame(state);
    play_frame(state);
    EXPECT_FALSE(state.seeking);
    EXPECT_EQ(cannon_x, 0);
    vp->at_frame(3, mouse_motion(600, 10));
    play_frame(state);
    EXPECT_TRUE(state.seeking);
    EXPECT_EQ(state.seek_x, 280);
}

TEST_F(PlayLoop, FireRequestIsDroppedWhileABulletFliesOrTheCannonIsWrecked)
{
    PlayState state;
    start_game(state);
    vp->at_frame(1, key_down(SDLK_SPACE));
    play_frame(state);
    ASSERT_TRUE(state.bullet_active);
    int first_y = state.bullet_y;
    vp->at_frame(2, key_down(SDLK_SPACE));
    play_frame(state);
    // A new cannonball would be back at first_y, because a shot flies 12 pixels in the frame that
    // fires it.
    EXPECT_EQ(state.bullet_y, first_y - 12) << "the flying bullet goes on, no new one";
    while (state.bullet_active)
        play_frame(state);
    // A ball still in flight is at 1 or lower down the screen, so its last step of 12 ends no
    // higher than -11.
    EXPECT_GT(state.bullet_y, -12) << "the bullet left at the top, not replaced";

    wreck_timer = 3;
    vp->at_frame(state.frame_count + 1, mouse_button(1, 1));
    while (wreck_timer != 0)
        play_frame(state);
    // One frame beyond the wreck, since a remembered request would fire here.
    play_frame(state);
    EXPECT_FALSE(state.bullet_active) << "a request made during the wreck is not remembered";
}

// The band of the screen where the plank, the cannon and the pivot are.
std::vector<Rgb8> lower_band(int x0, int w)
{
    std::vector<Rgb8> out;
    for (int y = 300; y < SCREEN_H; ++y)
        for (int x = x0; x < x0 + w; ++x)
            out.push_back(surface_pixel(screen, x, y));
    return out;
}

// The picture of frame 1 is the reference. The cannon must be missing during the wreck, and the
// band must match that picture again, pixel for pixel, in the frame where the timer reaches zero.
TEST_F(PlayLoop, TheWreckHidesTheCannonAndItReturnsInTheFrameTheWreckEnds)
{
    PlayState state;
    start_game(state);
    play_frame(state);
    const std::vector<Rgb8> intact = lower_band(280, 80);
    // A weight crushes the cannon during the second frame's polling, after its erase pass.
    vp->before_batch = [&](int frame) {
        if (frame == 2)
            wreck_cannon(cannon_x);
    };
    baddies[2].falling = 1;
    baddies[2].y = 100;
    int wreck_frames = 0;
    // The timer is still zero before the first pass, because the hook wrecks the cannon inside
    // play_frame; the count of frames gets the loop started.
    while (wreck_timer != 0 || wreck_frames == 0) {
        play_frame(state);
        ++wreck_frames;
        ASSERT_TRUE(vp->shown_equals_screen());
        if (wreck_timer == 1) {
            EXPECT_NE(lower_band(280, 80), intact) << "the cannon must not be drawn during the wreck";
        }
        // A falling weight stands still at 100 for as long as the wreck lasts.
        EXPECT_EQ(baddies[2].y, wreck_timer ? 100 : sprite_h(IMG_LETTERS));
    }
    // Counts both the frame of the crush and the one in which the timer runs out.
    EXPECT_EQ(wreck_frames, 128);
    EXPECT_TRUE(hanging(2)) << "the falling weight is rehung as the wreck ends";
    EXPECT_EQ(lower_band(280, 80), intact) << "cannon back, debris gone";
}

// The ball starts 32 above the plank at the old column and then flies 12. In the tilted case that
// is 373 - 32 - 12 = 329; taken after the move, it would be 330 and bullet_x 57. The third case
// also shows the cannon stopping at 292 instead of 302.
TEST_F(PlayLoop, FiringTakesTheCannonsPositionBeforeThisFramesMove)
{
    const struct {
        int cannon, vx, tilt;
        int cannon_after;
        int bullet_x, bullet_y;  // after the frame's flight of 12
    } cases[] = {
        {50, 7, 0, 57, 50, BASE - 32 - 12},
        {-100, -12, 0, -112, -100, BASE - 32 - 12},
        {290, 12, 0, 292, 290, BASE - 32 - 12},
        // the plank under the old column (370) lies 1 pixel higher than under the new one (377)
        {50, 7, 300, 57, 50, 373 - 32 - 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cannon " << c.cannon << " moving " << c.vx << ", tilt " << c.tilt);
        fresh_field();
        PlayState state;
        start_game(state);
        tilt = c.tilt;
        cannon_x = c.cannon;
        state.cannon_vx = c.vx;
        vp->at_frame(1, key_down(SDLK_SPACE));

        play_frame(state);

        EXPECT_EQ(cannon_x, c.cannon_after);
        ASSERT_TRUE(state.bullet_active);
        EXPECT_EQ(state.bullet_x, c.bullet_x);
        EXPECT_EQ(state.bullet_y, c.bullet_y);
    }
}

// Fire is decided before the flight, so a ball that leaves in this frame still blocks the request.
// A ball is gone once y is 0 or less: 12 goes to 0 and leaves at once, while 13 goes to 1, flies
// on and leaves at -11. The last y is kept after it has left.
TEST_F(PlayLoop, FireRequestInTheFrameTheCannonballLeavesTheTopIsLost)
{
    const struct {
        const char* name;
        int bullet_y;    // of the cannonball in flight
        int fire_frame;  // of the request
        bool active_after_1;
        int y_after_1;
        bool active_after_2;
        int y_after_2;
    } cases[] = {
        {"request as it leaves", 12, 1, false, 0, false, 0},
        {"request one frame before it leaves", 13, 1, true, 1, false, -11},
        {"request in the frame after it left", 12, 2, false, 0, true, BASE - 32 - 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_field();
        PlayState state;
        start_game(state);
        state.bullet_active = true;
        state.bullet_x = 0;  // the middle column, where no weight hangs
        state.bullet_y = c.bullet_y;
        vp->at_frame(c.fire_frame, key_down(SDLK_SPACE));

        play_frame(state);
        EXPECT_EQ(state.bullet_active, c.active_after_1);
        EXPECT_EQ(state.bullet_y, c.y_after_1);
        play_frame(state);
        EXPECT_EQ(state.bullet_active, c.active_after_2);
        EXPECT_EQ(state.bullet_y, c.y_after_2);
        EXPECT_TRUE(vp->shown_equals_screen());
    }
}

// The blast must rehang the row before the drop picks a weight. In the other order the picked
// weight would be hung up again and none would fall; without the reset, baddie 6, already falling
// in Blast, would make two.
TEST_F(PlayLoop, DetonationInADropFrameLeavesExactlyOneNewlyFallingWeight)
{
    const struct {
        int level, frame_count;
    } cases[] = {{1, 40}, {3, 36}, {11, 30}, {20, 41}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", frame " << c.frame_count);
        fresh_field();
        Blast blast;
        // Replaces the level 3 and frame 41 that Blast sets, so it has to follow the constructor.
        level = c.level;
        blast.state.frame_count = c.frame_count;
        ASSERT_TRUE(plank_on_detonator());
        vp->at_frame(1, key_down(SDLK_ESCAPE));

        run_update_block(blast.state);

        ASSERT_EQ(vp->frame(), 1) << "the burst ran";
        int falling = 0;
        for (int i = 0; i < NUM_BADDIES; ++i) {
            const Baddie& b = baddies[i];
            if (b.falling) {
                ++falling;
                EXPECT_TRUE(b.active && !b.landed) << "baddie " << i;
                // The picked weight already moves in the same update, by level / 3 + 1 in whole
                // numbers: 1 at level 1, 2 at level 3, 4 at level 11 and 7 at level 20.
                EXPECT_EQ(b.y, sprite_h(IMG_LETTERS) + c.level / 3 + 1) << "baddie " << i << " fell one step";
            } else {
                EXPECT_TRUE(hanging(i)) << "baddie " << i;
            }
        }
        EXPECT_EQ(falling, 1);
    }
}

// A weight is counted as up in the step that shoots or lands it, so the level that it ends goes up
// one frame later.
TEST_F(PlayLoop, LevelGoesUpInTheFrameAfterTheLastWeightIsShotOrLands)
{
    const struct {
        const char* name;
        bool shot;  // else it lands
    } cases[] = {{"last weight shot", true}, {"last weight lands", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_field();
        PlayState state;
        start_game(state);
        // With one weight left active, its end is what completes the row.
        for (Baddie& b : baddies)
            b.active = 0;
        Baddie& last = baddies[4];  // hangs at (150, 16)
        last.active = 1;
        if (c.shot) {
            state.bullet_active = true;
            state.bullet_x = 162 - 320;
            state.bullet_y = 40;  // meets the weight after this frame's flight
        } else {
            last.falling = 1;
            // One pixel above the level plank; a fall at level 1 is 1 / 3 + 1 = 1 pixel, so it
            // lands in this frame.
            last.y = BASE - 1;
        }
        int flips = vp->flips();

        play_frame(state);
        EXPECT_EQ(level, 1) << "not in the frame that ended the row";
        EXPECT_EQ(vp->flips(), flips);
        EXPECT_EQ(score, c.shot ? 1 : 0);
        EXPECT_EQ(last.active, c.shot ? 0 : 1);
        EXPECT_EQ(last.landed, c.shot ? 0 : 1);

        play_frame(state);
        EXPECT_EQ(level, 2) << "in the frame after";
        EXPECT_EQ(vp->flips(), flips + 1) << "the backdrop is shown whole";
        EXPECT_TRUE(hanging(0));
        // The shot weight is hung again with the new row, so its landed flag is 0 as well.
        EXPECT_EQ(last.landed, c.shot ? 0 : 1) << "a landed weight stays on the plank";
        EXPECT_TRUE(vp->shown_equals_screen());
    }
}

}  // namespace
