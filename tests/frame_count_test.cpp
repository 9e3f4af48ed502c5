// A frame is one emptying of the event queue: the virtual platform hands out frame n's events
// in the n-th batch, the recorder writes them down as frame n, and the playback hands them back
// in the n-th batch, each counting the frames a loop went through.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "harness/virtual_platform.h"
#include "replay/playback.h"
#include "replay/recorder.h"

namespace {

using Seen = std::vector<std::pair<int, SDLKey>>;  // the batch a key came in, and the key

// Polls as the game's loops do, `frames` times: every event there is, then the empty poll.
Seen poll_frames(Platform& platform, int frames)
{
    Seen seen;
    for (int batch = 1; batch <= frames; ++batch) {
        SDL_Event event;
        while (platform.poll_event(&event))
            seen.push_back({batch, event.key.keysym.sym});
    }
    return seen;
}

class FrameCountTest : public ::testing::Test {
protected:
    void SetUp() override { screen_ = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xff0000, 0xff00, 0xff, 0); }
    void TearDown() override { SDL_FreeSurface(screen_); }
    SDL_Surface* screen_ = nullptr;
};

TEST_F(FrameCountTest, TheRecorderAndThePlaybackCountTheFramesTheLoopsGoThrough)
{
    const Seen scripted = {{1, SDLK_a}, {3, SDLK_b}, {3, SDLK_c}, {6, SDLK_d}};
    VirtualPlatform vp(screen_);
    for (const auto& [frame, key] : scripted)
        vp.at_frame(frame, key_down(key));
    Recorder recorder(vp);
    EXPECT_EQ(poll_frames(recorder, 7), scripted);
    EXPECT_EQ(vp.frame(), 7);
    Replay replay;
    ASSERT_TRUE(recorder.finish(false, replay));
    EXPECT_EQ(replay.frames, 7);
    ASSERT_EQ(replay.events.size(), scripted.size());
    for (std::size_t i = 0; i < scripted.size(); ++i)
        EXPECT_EQ(replay.events[i].frame, scripted[i].first) << "event " << i;

    VirtualPlatform below(screen_);
    Playback playback(below, replay);
    EXPECT_EQ(poll_frames(playback, 7), scripted);
    EXPECT_EQ(playback.frames(), 7);
    EXPECT_EQ(below.frame(), 7);
    EXPECT_EQ(playback.left_at(), 0);
}

}  // namespace
