// Whole games in virtual time: scripted and random input, a seeded random source, and after every
// frame a look at what the player was shown.
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/platform.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "harness/sdl_fixture.h"
#include "play/baddies.h"
#include "play/cannon.h"
#include "play/play_loop.h"
#include "play/progress.h"
#include "play/random.h"
#include "play/seesaw.h"
#include "screen/dirty_rects.h"
#include "screen/status_line.h"

namespace {

class PlayGame : public SdlFixture {
protected:
    void SetUp() override
    {
        SdlFixture::SetUp();
        random_seed(2024);
        watched_ = stale_frames_ = full_lists_ = flips_seen_ = updates_seen_ = 0;
        play_frame_before_ = burst_starts_now_ = false;
        bursts_ = 0;
    }
    void fresh()
    {
        TearDown();
        SetUp();
    }

    // After every frame: what was shown is the screen, and the dirty list had room to spare.
    // input, if given, scripts each frame's events.
    void watch_frames(std::function<void(int frame)> input = nullptr)
    {
        vp->before_batch = [this, input](int frame) {
            burst_starts_now_ = burst_started();
            bursts_ += burst_starts_now_;
            if (input)
                input(frame);
        };
        vp->frame_end = [this] {
            ++watched_;
            if (!vp->shown_equals_screen())
                ++stale_frames_;
            if (num_rects >= MAX_RECTS)
                ++full_lists_;
        };
    }
    void expect_every_frame_clean()
    {
        // A play frame that ran a burst is already late and goes on at once.
        EXPECT_EQ(watched_, vp->frame() - bursts_) << "frames that ended by sleeping out their 16 ms";
        EXPECT_EQ(stale_frames_, 0) << "frames whose shown picture differed from the screen";
        EXPECT_EQ(full_lists_, 0) << "frames that filled the dirty list";
    }

    // A burst begins with a flip and polls before its play frame shows anything; the frames
    // within a burst only flip, while the frame before it ended with an update.
    bool burst_started()
    {
        bool flipped = vp->flips() > flips_seen_;
        bool updated = vp->updates() > updates_seen_;
        bool started = flipped && !updated && play_frame_before_;
        play_frame_before_ = updated;
        flips_seen_ = vp->flips();
        updates_seen_ = vp->updates();
        return started;
    }

    int watched_ = 0;
    int stale_frames_ = 0;
    int full_lists_ = 0;
    int flips_seen_ = 0;
    int updates_seen_ = 0;
    bool play_frame_before_ = false;
    bool burst_starts_now_ = false;
    int bursts_ = 0;
};

TEST_F(PlayGame, PlayerLeavesAfterTheFrameThatReadTheRequest)
{
    const struct {
        const char* name;
        std::vector<std::pair<int, SDL_Event>> events;
        bool quit;
        int frames;
    } cases[] = {
        {"ESC", {{4, key_down(SDLK_ESCAPE)}}, false, 4},
        {"close request", {{4, quit_event()}}, true, 4},
        {"close request, then ESC", {{4, quit_event()}, {4, key_down(SDLK_ESCAPE)}}, true, 4},
        {"ESC, then close request", {{4, key_down(SDLK_ESCAPE)}, {4, quit_event()}}, true, 4},
        {"left Alt+F4", {{6, key_down(SDLK_F4, KMOD_LALT)}}, true, 6},
        {"right Alt+F4", {{6, key_down(SDLK_F4, KMOD_RALT)}}, true, 6},
        {"F4 alone, ESC later", {{2, key_down(SDLK_F4)}, {9, key_down(SDLK_ESCAPE)}}, false, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        watch_frames();
        for (const auto& e : c.events)
            vp->at_frame(e.first, e.second);

        EXPECT_EQ(play_game(), c.quit);

        EXPECT_EQ(vp->frame(), c.frames);
        EXPECT_EQ(vp->updates(), c.frames) << "the last frame is still updated and shown";
        expect_every_frame_clean();
    }
}

TEST_F(PlayGame, GameStartsOnTheLevelOneField)
{
    score = 99;
    level = 7;
    vp->at_frame(1, key_down(SDLK_ESCAPE));
    EXPECT_FALSE(play_game());
    EXPECT_EQ(score, 0);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(vp->flips(), 1) << "the backdrop is shown whole once";
    EXPECT_TRUE(all_pixels(0, 300, 40, 60, Rgb8{0, 0, 0}));
    EXPECT_TRUE(vp->shown_equals_screen());
}

// One frame's worth of a restless player: arrows pressed and let go, fire, mouse moves and clicks.
void random_input(std::mt19937& input, VirtualPlatform& vp, int frame)
{
    switch (input() % 20) {
    case 0: vp.at_frame(frame, key_down(SDLK_LEFT)); break;
    case 1: vp.at_frame(frame, key_up(SDLK_LEFT)); break;
    case 2: vp.at_frame(frame, key_down(SDLK_RIGHT)); break;
    case 3: vp.at_frame(frame, key_up(SDLK_RIGHT)); break;
    case 4: case 5: case 6: vp.at_frame(frame, key_down(SDLK_SPACE)); break;
    case 7: case 8: vp.at_frame(frame, mouse_motion(static_cast<int>(input() % 640), 200)); break;
    case 9: vp.at_frame(frame, mouse_button(100, 100)); break;
    default: break;
    }
}

// Random keys, mouse and fire for thousands of frames, until an ESC ends the game.
TEST_F(PlayGame, RandomPlayShowsEveryFrameWhole)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        fresh();
        random_seed(seed);
        std::mt19937 input(seed);
        const int last_frame = 2500;
        watch_frames([&](int frame) {
            if (frame == last_frame) {
                vp->at_frame(frame, key_down(SDLK_ESCAPE));
                return;
            }
            random_input(input, *vp, frame);
        });

        EXPECT_FALSE(play_game());

        EXPECT_EQ(vp->frame(), last_frame);
        expect_every_frame_clean();
        EXPECT_GT(score, 0) << "the random player hit something";
        EXPECT_GT(bursts_, 0) << "the random player set off the burst";
    }
}

// The rows of the screen with the plank, the cannon, the detonators and the pivot.
std::vector<Rgb8> lower_field()
{
    std::vector<Rgb8> out;
    for (int y = 300; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            out.push_back(surface_pixel(screen, x, y));
    return out;
}

TEST_F(PlayGame, HoldingRightSinksThePlankAndTheBlastResetsTheField)
{
    watch_frames();
    PlayState state;
    start_game(state);
    vp->at_frame(1, key_down(SDLK_RIGHT));
    int blast_frame = 0;
    while (blast_frame == 0 && state.frame_count < 5000) {
        int score_before = score;
        int flips = vp->flips();
        play_frame(state);
        if (vp->flips() - flips >= 34) {
            blast_frame = state.frame_count;
            EXPECT_EQ(score, score_before);
        }
    }
    ASSERT_NE(blast_frame, 0) << "the plank never reached a detonator";
    EXPECT_FALSE(state.done);
    EXPECT_EQ(tilt, 0);
    EXPECT_EQ(cannon_x, 0);
    EXPECT_EQ(state.cannon_vx, 0);
    EXPECT_FALSE(state.right_held) << "the held key has to be pressed again";
    ASSERT_EQ(level, 1);
    expect_every_frame_clean();

    // The lower field looks exactly like the first frame of a new game.
    const std::vector<Rgb8> after_blast = lower_field();
    play_frame(state);
    EXPECT_EQ(cannon_x, 0) << "the cannon stays put without a new key press";
    PlayState new_game;
    start_game(new_game);
    play_frame(new_game);
    EXPECT_TRUE(after_blast == lower_field());
}

TEST_F(PlayGame, BlastEndsTheGameWhenThePlayerLeavesDuringIt)
{
    const struct {
        const char* name;
        SDL_Event event;
        bool quit;
    } cases[] = {
        {"ESC in the burst", key_down(SDLK_ESCAPE), false},
        {"close request in the burst", quit_event(), true},
        {"Alt+F4 in the burst", key_down(SDLK_F4, KMOD_RALT), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        vp->at_frame(1, key_down(SDLK_RIGHT));
        int burst_frame = 0;
        watch_frames([&](int frame) {
            if (burst_starts_now_) {
                burst_frame = frame;
                vp->at_frame(frame, c.event);
            }
        });

        EXPECT_EQ(play_game(), c.quit);

        ASSERT_NE(burst_frame, 0);
        EXPECT_EQ(vp->frame(), burst_frame) << "the burst stops after its first frame and so does the game";
        EXPECT_EQ(tilt, 0) << "the field was reset before the game ended";
        EXPECT_EQ(cannon_x, 0);
        expect_every_frame_clean();
    }
}

// The field as a fresh backdrop and one draw pass would paint it, against the screen, leaving out
// the particles (their look is drawn at random) and the pivot stack (erasing a sunken plank tile
// bites into it, and only a new backdrop repaints it).
class CleanField {
public:
    CleanField()
        : saved_(SDL_ConvertSurface(screen, screen->format, 0)), actual_(SDL_ConvertSurface(screen, screen->format, 0))
    {
    }
    ~CleanField()
    {
        SDL_FreeSurface(saved_);
        SDL_FreeSurface(actual_);
    }
    CleanField(const CleanField&) = delete;
    CleanField& operator=(const CleanField&) = delete;

    ::testing::AssertionResult check(const PlayState& state);

private:
    SDL_Surface* saved_;
    SDL_Surface* actual_;
};

::testing::AssertionResult CleanField::check(const PlayState& state)
{
    SDL_BlitSurface(screen, nullptr, saved_, nullptr);
    SDL_BlitSurface(screen, nullptr, actual_, nullptr);
    draw_level_backdrop();
    draw_status(score, level, true);
    draw_left_detonator(true);
    draw_right_detonator(true);
    if (wreck_timer == 0) {
        if (state.bullet_active)
            draw_bullet(state, true);
        draw_cannon(true);
    }
    draw_plank(true);
    draw_baddies(true);

    std::vector<SDL_Rect> masks;
    SDL_Rect r;
    if (element_rect(SCREEN_CENTRE - sprite_w(IMG_FUSE) / 2, SCREEN_H - sprite_h(IMG_TNT) - sprite_h(IMG_AXIS),
                     sprite_w(IMG_FUSE), sprite_h(IMG_TNT) + sprite_h(IMG_AXIS), r))
        masks.push_back(r);
    for (const Particle& p : particles) {
        int size = p.kind == PARTICLE_DEBRIS ? 3 : 2;
        if (p.time != 0 && element_rect(p.x, p.y, size, size, r))
            masks.push_back(r);
    }
    for (SDL_Rect m : masks) {
        SDL_Rect copy = m;
        SDL_FillRect(screen, &m, 0);
        SDL_FillRect(actual_, &copy, 0);
    }
    int differing = 0, first_x = -1, first_y = -1;
    int bpp = screen->format->BytesPerPixel;
    for (int y = 0; y < SCREEN_H; ++y) {
        const Uint8* a = static_cast<const Uint8*>(actual_->pixels) + y * actual_->pitch;
        const Uint8* b = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        if (std::memcmp(a, b, static_cast<size_t>(SCREEN_W * bpp)) == 0)
            continue;
        for (int x = 0; x < SCREEN_W; ++x) {
            if (std::memcmp(a + x * bpp, b + x * bpp, static_cast<size_t>(bpp)) != 0 && differing++ == 0) {
                first_x = x;
                first_y = y;
            }
        }
    }
    // Put the frame's picture back, on the screen and on the display.
    SDL_BlitSurface(saved_, nullptr, screen, nullptr);
    platform().flip(screen);
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ from a clean redraw, first at (" << first_x
                                         << ", " << first_y << ")";
}

TEST_F(PlayGame, RandomPlayLeavesNothingStaleOnTheField)
{
    PlayState state;
    start_game(state);
    CleanField clean;
    std::mt19937 input(5);
    watch_frames([&](int frame) { random_input(input, *vp, frame); });
    while (state.frame_count < 2500) {
        play_frame(state);
        ASSERT_TRUE(clean.check(state)) << "frame " << state.frame_count;
    }
    expect_every_frame_clean();
    EXPECT_GT(bursts_, 0);
}

int hook_centre(int i) { return (i < 9 ? 24 * i + 54 : 778 - 24 * i) + sprite_w(IMG_BADDIE1) / 2; }

// The weight to aim at: the lowest falling one, else the first one hanging.
int aim()
{
    int best = -1;
    for (int i = 0; i < NUM_BADDIES; ++i) {
        const Baddie& b = baddies[i];
        if (!b.active || b.landed)
            continue;
        if (best < 0 || (b.falling && (!baddies[best].falling || b.y > baddies[best].y)))
            best = i;
    }
    return best;
}

// The mouse steers under a weight still up and fires all the time; every weight shot is worth
// exactly the level it was shot at.
TEST_F(PlayGame, EachWeightShotScoresTheLevel)
{
    PlayState state;
    start_game(state);
    watch_frames([&](int frame) {
        int target = aim();
        if (target >= 0)
            vp->at_frame(frame, mouse_motion(hook_centre(target), 100));
        vp->at_frame(frame, key_down(SDLK_SPACE));
    });
    int hits = 0;
    int expected_score = 0;
    while (state.frame_count < 3000) {
        bool was_active[NUM_BADDIES];
        for (int i = 0; i < NUM_BADDIES; ++i)
            was_active[i] = baddies[i].active;
        int level_before = level;
        play_frame(state);
        int shot = 0;
        for (int i = 0; i < NUM_BADDIES; ++i)
            shot += was_active[i] && !baddies[i].active;
        ASSERT_LE(shot, 1) << "one cannonball, one weight";
        hits += shot;
        expected_score += shot * level_before;
        ASSERT_EQ(score, expected_score) << "frame " << state.frame_count;
    }
    EXPECT_GE(level, 3) << "the row was cleared more than once";
    EXPECT_GE(hits, 36);
    expect_every_frame_clean();
}

}  // namespace
