#include "play/play_loop.h"

#include <string>
#include <vector>

#include "field_fixture.h"
#include "play/seesaw.h"

namespace {

class PlayLoop : public FieldTest {
protected:
    // A new screen, platform and field for the next case of a table.
    void fresh_field()
    {
        TearDown();
        SetUp();
    }
};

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

TEST_F(PlayLoop, EventTable)
{
    const struct {
        const char* name;
        SDL_Event event;
        int frame_count;
        const char* before;  // flags set before the event: l, r, s (seeking at 50)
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

TEST_F(PlayLoop, EventsActInQueueOrderAndAQuitIsNeverTakenBack)
{
    PlayState state;
    state.frame_count = 10;
    for (const SDL_Event& e : {quit_event(), key_down(SDLK_ESCAPE), key_down(SDLK_LEFT), mouse_motion(100, 0)})
        handle_play_event(state, e);
    EXPECT_EQ(flags(state), "done quit left seek -220");
}

void land(int i)
{
    baddies[i].falling = 0;
    baddies[i].landed = 1;
}

bool hanging(int i)
{
    const Baddie& b = baddies[i];
    return b.active && !b.falling && !b.landed && b.y == sprite_h(IMG_LETTERS);
}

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
        int flips = vp->flips();

        run_update_block(state);

        EXPECT_EQ(level, c.next_level);
        EXPECT_EQ(vp->flips() - flips, c.backdrop ? 1 : 0);
        EXPECT_TRUE(all_pixels(0, 0, SCREEN_W, 300, Rgb8{c.colour.r, c.colour.g, c.colour.b}));
        if (!c.backdrop)
            continue;
        EXPECT_TRUE(vp->shown_equals_screen());
        bool all_landed = c.landed == NUM_BADDIES;
        for (int i = 0; i < NUM_BADDIES; ++i) {
            bool stays = !all_landed && i >= c.shot && i < c.shot + c.landed;
            bool as_expected = stays ? baddies[i].active && baddies[i].landed : hanging(i);
            EXPECT_TRUE(as_expected) << "baddie " << i << (stays ? " stays on the plank" : " hangs");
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
        EXPECT_EQ(particles[5].time, blast.chip.time);
        EXPECT_EQ(particles[5].x, blast.chip.x);
        EXPECT_EQ(particles[5].yv, blast.chip.yv);
        // The burst ends on the level's fresh backdrop, shown whole.
        EXPECT_TRUE(all_pixels(0, 0, SCREEN_W, 300, Rgb8{0, 64, 64}));
        EXPECT_TRUE(vp->shown_equals_screen());
    }
}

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
    EXPECT_EQ(state.bullet_y, first_y - 12) << "the flying bullet goes on, no new one";
    while (state.bullet_active)
        play_frame(state);
    EXPECT_GT(state.bullet_y, -12) << "the bullet left at the top, not replaced";

    wreck_timer = 3;
    vp->at_frame(state.frame_count + 1, mouse_button(1, 1));
    while (wreck_timer != 0)
        play_frame(state);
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
    while (wreck_timer != 0 || wreck_frames == 0) {
        play_frame(state);
        ++wreck_frames;
        ASSERT_TRUE(vp->shown_equals_screen());
        if (wreck_timer == 1) {
            EXPECT_NE(lower_band(280, 80), intact) << "the cannon must not be drawn during the wreck";
        }
        EXPECT_EQ(baddies[2].y, wreck_timer ? 100 : sprite_h(IMG_LETTERS));
    }
    EXPECT_EQ(wreck_frames, 128);
    EXPECT_TRUE(hanging(2)) << "the falling weight is rehung as the wreck ends";
    EXPECT_EQ(lower_band(280, 80), intact) << "cannon back, debris gone";
}

}  // namespace
