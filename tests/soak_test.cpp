// A long soak in virtual time: seeded random input through the real main cycle, the title screens
// and games one after another, with a look after every frame at what the player was shown.
// WOBBLEBOOM_SOAK_FRAMES sets its length (an hour of play is 225000 frames); WOBBLEBOOM_SOAK_SEED
// its input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "base/screen.h"
#include "harness/sdl_fixture.h"
#include "play/play_state.h"
#include "play/random.h"
#include "screen/dirty_rects.h"
#include "shell/main_cycle.h"

namespace {

long env_number(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// What a restless player does: long stretches of one habit, so that the cannon sits at an end
// long enough to sink the plank, and now and then a walk back to the title screens.
class Player {
public:
    explicit Player(unsigned seed) : rng_(seed) {}

    void title_frame(VirtualPlatform& vp, int frame)
    {
        switch (pick(200)) {
        case 0:
            vp.at_frame(frame, key_down(pick(2) ? SDLK_SPACE : SDLK_RETURN));
            break;
        case 1:
            vp.at_frame(frame, key_down(pick(2) ? SDLK_LEFT : SDLK_RIGHT));
            ++steps;
            break;
        case 2:
            vp.at_frame(frame, mouse_motion(pick(640), pick(480)));
            break;
        default:
            break;
        }
    }

    void play_frame(VirtualPlatform& vp, int frame)
    {
        if (--habit_left_ <= 0) {
            habit_ = pick(5);
            habit_left_ = 200 + pick(1500);
            if (habit_ == 0)
                vp.at_frame(frame, key_down(SDLK_RIGHT));
            if (habit_ == 1)
                vp.at_frame(frame, key_down(SDLK_LEFT));
        }
        if (pick(6000) == 0) {
            vp.at_frame(frame, key_down(SDLK_ESCAPE));
            return;
        }
        if (habit_ <= 1 && pick(8) == 0)
            vp.at_frame(frame, key_down(SDLK_SPACE));
        if (habit_ == 2 && pick(10) == 0)
            vp.at_frame(frame, mouse_motion(pick(640), pick(480)));
        if (habit_ == 2 && pick(25) == 0)
            vp.at_frame(frame, mouse_button(pick(640), pick(480)));
        if (habit_ == 3 && pick(5) == 0) {
            static const SDLKey keys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_F4, SDLK_a};
            SDLKey key = keys[pick(5)];
            vp.at_frame(frame, pick(3) ? key_down(key) : key_up(key));
        }
        // Habit 4: hands off, the weights land and load the plank.
    }

    int steps = 0;  // arrow presses on the title screens: one trace line each

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    std::mt19937 rng_;
    int habit_ = 4;
    int habit_left_ = 0;
};

class Soak : public SdlFixture {};

TEST_F(Soak, RandomInputThroughTitlesAndGamesShowsEveryFrameWhole)
{
    const long frames = env_number("WOBBLEBOOM_SOAK_FRAMES", 150000);
    const unsigned seed = static_cast<unsigned>(env_number("WOBBLEBOOM_SOAK_SEED", 1));
    ASSERT_GT(frames, 0);
    random_seed(seed);
    Player player(seed);
    bool playing = false;
    long stale = 0, bad_rects = 0, games = 0, bursts = 0, flips_at_batch = 0, burst_flips = 0;
    int deepest_level = 1;

    vp->before_batch = [&](int frame) {
        // The burst flips once a frame, so 32 flips in a row within one game are a burst.
        burst_flips = vp->flips() - flips_at_batch > 0 && playing ? burst_flips + 1 : 0;
        bursts += burst_flips == 31;
        flips_at_batch = vp->flips();
        if (frame >= frames)
            vp->at_frame(frame, quit_event());
        else if (playing)
            player.play_frame(*vp, frame);
        else
            player.title_frame(*vp, frame);
    };
    vp->frame_end = [&] {
        stale += !vp->shown_equals_screen();
        for (const SDL_Rect& r : vp->last_update())
            bad_rects += r.w == 0 || r.h == 0 || r.x < 0 || r.y < 0 || r.x + r.w > SCREEN_W || r.y + r.h > SCREEN_H;
        if (playing && level > deepest_level)
            deepest_level = level;
    };

    // The game's own cycle, each game kept as the desktop keeps it.
    struct Watch final : CycleWatch {
        bool& playing;
        long& games;
        Watch(bool& p, long& g) : playing(p), games(g) {}
        void titles() override { playing = false; }
        void next() override
        {
            playing = true;
            ++games;
        }
    } watch(playing, games);
    ::testing::internal::CaptureStdout();
    main_cycle(watch);
    std::string traced = ::testing::internal::GetCapturedStdout();

    std::ostringstream summary;
    summary << vp->frame() << " frames (" << vp->now() / 1000 << " s of play), " << games << " games, " << bursts
            << " bursts, level " << deepest_level << " reached";
    RecordProperty("summary", summary.str());
    std::printf("soak: %s\n", summary.str().c_str());

    EXPECT_EQ(vp->frame(), frames) << "the quit request of the last frame ends the run";
    EXPECT_EQ(stale, 0) << "frames whose picture on the display differs from the screen";
    EXPECT_EQ(bad_rects, 0) << "updated rectangles not wholly on the screen";
    size_t lines = 0;
    std::istringstream trace(traced);
    for (std::string line; std::getline(trace, line); ++lines)
        EXPECT_TRUE(line == "Right" || line == "Left") << line;
    EXPECT_EQ(lines, static_cast<size_t>(player.steps)) << "one trace line per arrow on the title screens";
    if (frames >= 20000) {
        EXPECT_GT(games, 1) << "the player went back to the titles and started again";
        EXPECT_GT(bursts, 0) << "the plank sank onto a detonator";
    }
}

}  // namespace
