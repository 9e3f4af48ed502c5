// wobbleboom-replay's seeks, with its keys typed through XTEST.
#include "kept_replays.h"
#include "x11_fixture.h"

#include <memory>
#include <string>

namespace {

class ReplaySeek : public X11Game {
protected:
    void watch(const std::string& name)
    {
        std::string kept = home.file(name);
        write_file(kept, read_file(std::string(WOBBLEBOOM_SOURCE_DIR) + "/tests/replays/" + name));
        LiveGameOptions o;
        o.cwd = WOBBLEBOOM_SOURCE_DIR;
        o.home = home.path();
        o.binary = WOBBLEBOOM_REPLAY_BINARY;
        o.args = {kept};
        ASSERT_TRUE(start(o)) << game->err();
        x->move_to(320, 240);
        ASSERT_TRUE(wait_for(20, look::play_field_shown)) << "the replay shows no game";
    }
    bool title_is(const std::string& title, double seconds = 20)
    {
        return wait_until(seconds, [&] { return x->title() == title; });
    }
};

TEST_F(ReplaySeek, ASeekWhilePausedLands)
{
    ASSERT_NO_FATAL_FAILURE(watch("scripted-game.wbreplay"));
    x->tap("space");
    ASSERT_TRUE(wait_for(10, [](const Picture& p) { return look::read_text(p, 372, 462, 9, true, look::BLACK) == "   PAUSED"; }));
    x->tap("1");
    EXPECT_TRUE(title_is("Wobbleboom replay 0:03 / 0:28")) << x->title();
}

}  // namespace
