// A game recorded at the seam plays back through the game's own loop to the same pictures and
// the same end; a replay that leaves the recorded game says at which frame.
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "base/platform.h"
#include "base/screen.h"
#include "harness/sdl_fixture.h"
#include "play/play_loop.h"
#include "play/play_state.h"
#include "play/random.h"
#include "replay/playback.h"
#include "replay/recorder.h"
#include "replay/viewer.h"
#include "screen/text.h"

namespace {

// FNV-1a a word at a time: a row of the 640-pixel screen is a whole number of words.
std::uint64_t picture_hash(const SDL_Surface* s)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int i = 0; i + 8 <= s->w * s->format->BytesPerPixel; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, row + i, sizeof word);
            hash ^= word;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

struct Played {
    bool quit = false;
    std::vector<std::uint64_t> shown;   // what reached the display, after every update and flip
    std::vector<std::uint64_t> screen;  // the game's own screen at the end of every frame
    int unlike = 0;                     // pictures shown that were not the game's screen
    int score = 0;
    int level = 0;
};

class ReplayPlayback : public SdlFixture {
protected:
    void fresh()
    {
        TearDown();
        SetUp();
    }
    // Hashes of what the game showed and of its screen, while `run` plays a game over `around`.
    // A frame is counted when `frames` moves on: a paused viewer sleeps without a frame of the game.
    Played watch(Platform& around, const std::function<bool()>& run, const std::function<int()>& frames)
    {
        Played played;
        int counted = 0;
        vp->after_show = [&] {
            played.shown.push_back(picture_hash(vp->shown()));
            played.unlike += !vp->shown_equals_screen();
        };
        vp->frame_end = [&] {
            if (frames() != counted)
                played.screen.push_back(picture_hash(screen));
            counted = frames();
        };
        set_platform(&around);
        played.quit = run();
        set_platform(vp.get());
        played.score = score;
        played.level = level;
        return played;
    }
    Played record(unsigned seed, const std::function<void(int frame)>& input, Replay& replay)
    {
        random_seed(seed);
        vp->before_batch = input;
        Recorder recorder(*vp);
        Played played = watch(recorder, [] { return play_game(); }, [this] { return vp->frame(); });
        EXPECT_TRUE(recorder.finish(played.quit, replay));
        return played;
    }
    // The replay through its file, on a fresh screen, with the random source elsewhere.
    Played play(const Replay& recorded, Platform* viewer = nullptr, bool* matched = nullptr, int* left_at = nullptr)
    {
        fresh();
        random_seed(1);
        std::vector<std::uint8_t> bytes = encode_replay(recorded);
        Replay replay;
        std::string why;
        EXPECT_TRUE(decode_replay(bytes.data(), bytes.size(), replay, why)) << why;
        Playback playback(viewer ? *viewer : *vp, replay);
        Played played = watch(playback, [] { return play_game(); }, [&] { return playback.frames(); });
        bool ok = playback.matches(played.quit);
        if (matched)
            *matched = ok;
        if (left_at)
            *left_at = playback.left_at();
        return played;
    }
};

// A player who holds a direction for a while, fires in bursts and sometimes takes the mouse.
std::function<void(int)> restless_player(VirtualPlatform& vp, unsigned seed, int last_frame, SDL_Event last)
{
    auto rng = std::make_shared<std::mt19937>(seed);
    return [&vp, rng, last_frame, last](int frame) {
        if (frame == last_frame) {
            vp.at_frame(frame, last);
            return;
        }
        unsigned roll = (*rng)() % 40;
        if (roll < 2)
            vp.at_frame(frame, key_down(roll ? SDLK_LEFT : SDLK_RIGHT));
        else if (roll < 4)
            vp.at_frame(frame, key_up(roll == 2 ? SDLK_LEFT : SDLK_RIGHT));
        else if (roll < 10)
            vp.at_frame(frame, key_down(SDLK_SPACE));
        else if (roll < 12)
            vp.at_frame(frame, mouse_motion(static_cast<int>((*rng)() % 640), 300));
        else if (roll == 12)
            vp.at_frame(frame, mouse_button(10, 10));
    };
}

TEST_F(ReplayPlayback, PlaysTheSameGamePictureForPicture)
{
    const struct {
        const char* name;
        SDL_Event last;
        bool quit;
        int frames;
    } endings[] = {{"ESC", key_down(SDLK_ESCAPE), false, 2000}, {"window closed", quit_event(), true, 700}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        fresh();
        Replay replay;
        Played recorded = record(7, restless_player(*vp, 7, ending.frames, ending.last), replay);
        ASSERT_EQ(recorded.quit, ending.quit);
        ASSERT_GT(recorded.score, 0);

        bool matched = false;
        Played again = play(replay, nullptr, &matched);

        EXPECT_TRUE(matched);
        EXPECT_EQ(again.quit, ending.quit);
        EXPECT_EQ(again.score, recorded.score);
        EXPECT_EQ(again.level, recorded.level);
        EXPECT_EQ(again.screen, recorded.screen) << "the game's screen, frame by frame";
        EXPECT_EQ(again.shown, recorded.shown) << "what reached the display";
        EXPECT_EQ(again.unlike, 0);
        EXPECT_EQ(replay.frames, ending.frames);
    }
}

TEST_F(ReplayPlayback, OnlyThePointersLastPlaceInAFrameIsKept)
{
    auto input = [this](int frame) {
        if (frame == 5) {
            vp->at_frame(frame, mouse_motion(100, 10));
            vp->at_frame(frame, mouse_motion(500, 20));
            vp->at_frame(frame, key_down(SDLK_LEFT));
            vp->at_frame(frame, mouse_motion(200, 30));
            vp->at_frame(frame, mouse_motion(300, 40));
        }
        if (frame == 200)
            vp->at_frame(frame, key_down(SDLK_ESCAPE));
    };
    Replay replay;
    Played recorded = record(3, input, replay);
    const std::vector<ReplayEvent> kept = {{5, ReplayEventKind::MOTION, 500, 0},
                                           {5, ReplayEventKind::KEY_DOWN, SDLK_LEFT, 0},
                                           {5, ReplayEventKind::MOTION, 300, 0},
                                           {200, ReplayEventKind::KEY_DOWN, SDLK_ESCAPE, 0}};
    EXPECT_EQ(replay.events, kept);
    bool matched = false;
    EXPECT_EQ(play(replay, nullptr, &matched).screen, recorded.screen);
    EXPECT_TRUE(matched);
}

TEST_F(ReplayPlayback, AReplayThatLeavesTheRecordedGameSaysWhere)
{
    // Right held from frame 11 to 16, the drop of weights from the random source, ESC at 600.
    auto input = [this](int frame) {
        if (frame == 11)
            vp->at_frame(frame, key_down(SDLK_RIGHT));
        if (frame == 16)
            vp->at_frame(frame, key_up(SDLK_RIGHT));
        if (frame == 600)
            vp->at_frame(frame, key_down(SDLK_ESCAPE));
    };
    Replay recorded;
    record(11, input, recorded);
    ASSERT_EQ(recorded.events.size(), 3u);
    const struct {
        const char* name;
        std::function<void(Replay&)> change;
        int left_at;
    } cases[] = {
        {"as recorded", [](Replay&) {}, 0},
        {"an event dropped", [](Replay& r) { r.events.erase(r.events.begin()); }, 256},
        {"an event a frame late", [](Replay& r) { r.events[0].frame += 1; }, 256},
        {"another start of the random source", [](Replay& r) { r.seed ^= 1; }, 256},
        {"another score at the end", [](Replay& r) { r.score += 1; }, 600},
        {"the ESC lost: the game goes on", [](Replay& r) { r.events.pop_back(); }, 601},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Replay changed = recorded;
        c.change(changed);
        bool matched = false;
        int left_at = -1;
        play(changed, nullptr, &matched, &left_at);
        EXPECT_EQ(matched, c.left_at == 0);
        EXPECT_EQ(left_at, c.left_at);
    }
}

TEST_F(ReplayPlayback, TheViewerPausesAndSpeedsUpWithoutTouchingTheGame)
{
    Replay replay;
    Played recorded = record(5, restless_player(*vp, 5, 1500, key_down(SDLK_ESCAPE)), replay);

    // The viewer's keys come from the platform: 4x, a pause of 40 of its sleeps and on, then 16x.
    fresh();
    vp->at_frame(100, key_down(SDLK_RIGHT));
    vp->at_frame(101, key_down(SDLK_RIGHT));
    vp->at_frame(300, key_down(SDLK_SPACE));
    vp->at_frame(340, key_down(SDLK_SPACE));
    vp->at_frame(500, key_down(SDLK_RIGHT));
    vp->at_frame(501, key_down(SDLK_RIGHT));
    Viewer viewer(*vp);
    random_seed(1);
    Playback playback(viewer, replay);
    Played again = watch(playback, [] { return play_game(); }, [&] { return playback.frames(); });

    EXPECT_TRUE(playback.matches(again.quit));
    EXPECT_EQ(again.screen, recorded.screen) << "every frame of the game ran, and its screen is the game's";
    EXPECT_EQ(viewer.speed(), 16);
    EXPECT_GT(again.unlike, 0) << "the speed is shown over the picture";
    EXPECT_LT(again.shown.size(), recorded.shown.size() / 2) << "at 16x only some pictures are shown";
    EXPECT_EQ(vp->frame() - replay.frames, 40) << "the pause held the game for 40 of the viewer's polls";
}

TEST_F(ReplayPlayback, EscapeOrClosingTheWindowLeavesAPausedReplayAtOnce)
{
    Replay replay;
    record(5, restless_player(*vp, 5, 1500, key_down(SDLK_ESCAPE)), replay);
    const struct {
        const char* name;
        SDL_Event leave;
    } leaves[] = {{"ESC", key_down(SDLK_ESCAPE)}, {"window closed", quit_event()}};
    for (const auto& c : leaves) {
        SCOPED_TRACE(c.name);
        fresh();
        vp->at_frame(300, key_down(SDLK_SPACE));
        vp->at_frame(320, c.leave);
        // Only this second SPACE would end the pause otherwise.
        vp->at_frame(900, key_down(SDLK_SPACE));
        Viewer viewer(*vp);
        random_seed(1);
        Playback playback(viewer, replay);
        set_platform(&playback);
        play_game();
        set_platform(vp.get());
        EXPECT_TRUE(playback.viewer_left());
        EXPECT_LT(playback.frames(), 310) << "the game ran on after the pause";
        EXPECT_LT(vp->frame(), 900) << "the viewer left only after the pause ended";
    }
}

TEST_F(ReplayPlayback, TheLabelLeavesTheStatusLineAndTheEndSaysSoUnderACard)
{
    // The status line's rows of the recorded game, at the end of each frame.
    int status_h = font_h() + 2;
    auto status_of = [status_h](const SDL_Surface* s) {
        std::uint64_t hash = 14695981039346656037ull;
        const Uint8* p = static_cast<const Uint8*>(s->pixels);
        for (int i = 0; i < status_h * s->pitch; ++i)
            hash = (hash ^ p[i]) * 1099511628211ull;
        return hash;
    };
    std::map<int, std::uint64_t> status_at;
    random_seed(5);
    vp->before_batch = restless_player(*vp, 5, 600, key_down(SDLK_ESCAPE));
    vp->frame_end = [&] { status_at[vp->frame()] = status_of(screen); };
    Recorder recorder(*vp);
    set_platform(&recorder);
    bool recorded_quit = play_game();
    set_platform(vp.get());
    Replay replay;
    ASSERT_TRUE(recorder.finish(recorded_quit, replay));

    // Up to 16x, paused a while, on at 16x to the end: every picture shows a status line the game
    // drew at that frame or shortly before.
    fresh();
    for (int frame = 100; frame < 104; ++frame)
        vp->at_frame(frame, key_down(SDLK_RIGHT));
    vp->at_frame(200, key_down(SDLK_SPACE));
    vp->at_frame(210, key_down(SDLK_SPACE));
    Viewer viewer(*vp);
    random_seed(1);
    Playback playback(viewer, replay);
    int shows = 0;
    int status_hidden = 0;
    vp->after_show = [&] {
        ++shows;
        std::uint64_t seen = status_of(vp->shown());
        int f = playback.frames();
        // At 16x a picture goes up once in 16 frames; before the first frame nothing is drawn.
        bool drawn = f < 1;
        for (int back = f + 1; back >= f - 16 && !drawn; --back)
            drawn = status_at.count(back) && status_at[back] == seen;
        status_hidden += !drawn;
    };
    set_platform(&playback);
    bool quit = play_game();
    set_platform(vp.get());
    ASSERT_TRUE(playback.matches(quit));
    EXPECT_EQ(viewer.speed(), 16);
    EXPECT_EQ(status_hidden, 0) << "the label hid the status line in " << status_hidden << " of " << shows
                                << " pictures";

    // Held at the end: a card over the game's last picture, then the picture whole, then a key leaves.
    std::uint64_t last_picture = picture_hash(screen);
    std::uint64_t last_status = status_of(screen);
    std::vector<std::uint64_t> shown;
    vp->after_show = [&] {
        shown.push_back(picture_hash(vp->shown()));
        status_hidden += status_of(vp->shown()) != last_status;
    };
    vp->at_frame(vp->frame() + 3, key_down(SDLK_SPACE));
    vp->at_frame(vp->frame() + 6, key_down(SDLK_RIGHT));
    viewer.hold_last_picture(screen, score, level);
    ASSERT_EQ(shown.size(), 2u) << "the card, then the game's picture alone";
    EXPECT_NE(shown[0], last_picture) << "no card";
    EXPECT_EQ(shown[1], last_picture) << "the game's last picture, whole once the card is gone";
    EXPECT_EQ(picture_hash(screen), last_picture) << "the game's last picture, put back under the card";
    EXPECT_EQ(status_hidden, 0) << "the card hid the status line";
}

// Each RIGHT doubles the speed up to 16x, and each LEFT halves it down to 1x, however often pressed.
TEST_F(ReplayPlayback, TheViewersSpeedStopsAtSixteenAndAtOne)
{
    Viewer viewer(*vp);
    SDL_Event event;
    auto press = [&](SDLKey key) {
        vp->at_frame(vp->frame() + 1, key_down(key));
        while (viewer.poll_event(&event)) {
        }
        return viewer.speed();
    };
    for (int expected : {2, 4, 8, 16, 16, 16})
        EXPECT_EQ(press(SDLK_RIGHT), expected);
    for (int expected : {8, 4, 2, 1, 1, 1})
        EXPECT_EQ(press(SDLK_LEFT), expected);
}

}  // namespace
