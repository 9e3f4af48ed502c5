// wobbleboom-replay's timeline and seeks, with its keys typed through XTEST: a seek lands on the
// picture a straight playback shows at that frame, RETURN steps one frame, the timeline says
// where the replay is and goes leaving the game's pixels, and at 1x the floor says REPLAY.
#include "kept_replays.h"
#include "replay_look.h"
#include "x11_fixture.h"

#include <memory>
#include <string>

namespace {

using namespace replay_look;

// scripted-game.wbreplay: 1745 frames, 0:28; its first tenth is frame 174, at 0:03.
constexpr const char* WHOLE = "0:28";
constexpr int TENTH = 174;

class ReplaySeek : public X11Game {
protected:
    void watch(const std::string& name)
    {
        std::string kept = home.file(name);
        write_file(kept, read_file(std::string(WOBBLEBOOM_SOURCE_DIR) + "/tests/replays/" + name));
        LiveGameOptions o;
        o.binary = WOBBLEBOOM_REPLAY_BINARY;
        o.args = {kept};
        ASSERT_TRUE(start(o)) << game->err();
        x->move_to(320, 240);
        ASSERT_TRUE(wait_for(20, look::play_field_shown)) << "the replay shows no game";
    }

    // The replay at `time` ("0:03"), paused or at 1x: the timeline up and reading it, and the
    // window's title.
    void see_time(const std::string& time)
    {
        std::string both = time + " / " + WHOLE;
        auto reads = [&](const Picture& p) { return timeline_shown(p) && timeline_reads(p, both); };
        bool seen = wait_for(3, reads);
        // A loaded machine may look only after the timeline's moment: LEFT, which changes nothing
        // at 1x, is a key of the viewer's and calls it back.
        for (int again = 0; again < 5 && !seen; ++again) {
            x->tap("Left");
            seen = wait_for(3, reads);
        }
        keep_screenshot("timeline-" + time.substr(0, 1) + time.substr(2), last);
        ASSERT_TRUE(seen) << "the timeline did not read " << both;
        EXPECT_TRUE(wait_until(10, [&] { return x->title() == "Wobbleboom replay " + both; })) << x->title();
    }

    // Waits for the timeline to go, then gives the picture left.
    Picture after_timeline()
    {
        EXPECT_TRUE(wait_for(20, [](const Picture& p) { return !timeline_shown(p); })) << "the timeline stayed";
        return last;
    }

    void pause()
    {
        x->tap("space");
        ASSERT_TRUE(wait_for(10, [](const Picture& p) { return label(p) == "   PAUSED"; })) << "no PAUSED label";
    }
};

// The status line whole, as it reads at any score and level.
bool status_whole(const Picture& p)
{
    std::string status = look::read_status(p);
    return status.size() == 21 && status.rfind("SCORE ", 0) == 0 && status.find_first_not_of("0123456789", 6) == 11 &&
           status.substr(11, 8) == "  LEVEL " && status.find_first_not_of(" 0123456789", 19) == std::string::npos;
}

TEST_F(ReplaySeek, AtOneTimesTheFloorSaysReplayAndTheStatusLineStaysWhole)
{
    ASSERT_NO_FATAL_FAILURE(watch("scripted-game.wbreplay"));
    EXPECT_TRUE(wait_for(10, [](const Picture& p) { return label(p) == "   REPLAY"; })) << label(last);
    keep_screenshot("replay-at-1x", last);
    EXPECT_TRUE(status_whole(last)) << look::read_status(last);
    EXPECT_FALSE(timeline_shown(last)) << "a timeline before any key";
}

// Paused, the first tenth is sought with 1; back at the start, 174 RETURNs step a straight
// playback there: the same picture. UP and DOWN then seek away and back to it.
TEST_F(ReplaySeek, ASeekWhilePausedLandsOnTheStraightPictureAndEachReturnStepsOneFrame)
{
    ASSERT_NO_FATAL_FAILURE(watch("scripted-game.wbreplay"));
    ASSERT_NO_FATAL_FAILURE(pause());
    x->tap("1");
    ASSERT_NO_FATAL_FAILURE(see_time("0:03"));
    Picture sought = after_timeline();
    EXPECT_EQ(label(sought), "   PAUSED");
    EXPECT_TRUE(status_whole(sought)) << look::read_status(sought);

    x->tap("Home");
    ASSERT_NO_FATAL_FAILURE(see_time("0:00"));
    x->taps("Return", TENTH);
    bool same = wait_for(60, [&](const Picture& p) { return differing_pixels(p, sought) == 0; });
    keep_screenshot("stepped", last);
    ASSERT_TRUE(same) << differing_pixels(last, sought) << " pixels differ from the picture sought";

    x->tap("Up");
    ASSERT_NO_FATAL_FAILURE(see_time("0:08"));
    x->tap("Down");
    ASSERT_NO_FATAL_FAILURE(see_time("0:03"));
    EXPECT_TRUE(wait_for(20, [&](const Picture& p) { return differing_pixels(p, sought) == 0; }))
        << differing_pixels(last, sought) << " pixels differ after UP and DOWN";
}

// A key while paused puts the timeline up between the game's frames, over its half-erased
// picture; when it goes the picture is the one it covered: at the seventh tenth, weights and
// chips behind it.
TEST_F(ReplaySeek, TheTimelineGoesLeavingThePausedPicture)
{
    ASSERT_NO_FATAL_FAILURE(watch("scripted-game.wbreplay"));
    ASSERT_NO_FATAL_FAILURE(pause());
    x->tap("7");
    ASSERT_NO_FATAL_FAILURE(see_time("0:20"));
    Picture paused = after_timeline();
    ASSERT_GT(paused.count_not(TIMELINE.x, TIMELINE.y, TIMELINE.w, TIMELINE.h, look::BLACK), 100)
        << "nothing of the game behind the timeline";
    x->tap("Right");
    ASSERT_TRUE(wait_for(10, timeline_shown)) << "no timeline after RIGHT";
    EXPECT_EQ(differing_pixels(last, paused, {TIMELINE}), 0) << "the picture changed outside the timeline";
    Picture left = after_timeline();
    EXPECT_EQ(differing_pixels(left, paused), 0) << "the timeline left other pixels";
}

}  // namespace
