#include <unistd.h>

#include "x11_fixture.h"

namespace {

class Leaving : public X11Game {
protected:
    void SetUp() override
    {
        X11Game::SetUp();
        write_file(rc(), OWN_TABLE_FILE);
    }

    // The game wrote the table it read back in its own layout when it quit.
    void expect_table_written() { EXPECT_EQ(read_file(rc()), OWN_TABLE_AS_WRITTEN); }
};

TEST_F(Leaving, EscapeEndsTheGameAtTheCreditsAndQuitsFromThere)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    x->tap("Escape");
    ASSERT_TRUE(wait_for(3, look::credits_shown)) << "ESC in a game did not return to the credits";
    EXPECT_FALSE(game->exited());
    EXPECT_EQ(read_file(rc()), OWN_TABLE_FILE) << "the table is written at exit only";

    x->tap("Escape");
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
    expect_table_written();
    EXPECT_EQ(game->err(), "");
}

TEST_F(Leaving, AltF4QuitsFromPlayButF4AloneDoesNot)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    x->tap("F4");
    usleep(300000);
    EXPECT_FALSE(game->exited()) << "F4 without Alt ended the game";
    EXPECT_TRUE(look::play_field_shown(shot()));

    x->key_down("Alt_L");
    x->tap("F4");
    x->key_up("Alt_L");
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
    expect_table_written();
}

TEST_F(Leaving, ACloseRequestQuitsFromTheAttractMode)
{
    ASSERT_NO_FATAL_FAILURE(start_to_credits());
    // A window manager asks only windows that take part in WM_DELETE_WINDOW.
    ASSERT_TRUE(x->takes_delete_window());
    x->tap("Right");
    ASSERT_TRUE(wait_for(2, look::instructions_shown));
    x->request_close();
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
    expect_table_written();
    EXPECT_EQ(game->out(), "Right\n");
}

TEST_F(Leaving, ACloseRequestQuitsInTheMiddleOfTheBurst)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    x->key_down("Right");
    // A loaded machine slows the game's frames down; the limit is generous.
    ASSERT_TRUE(wait_for(90, [](const Picture& p) { return look::burst_shown(p); })) << "no burst";
    x->request_close();
    // The burst has at most 32 frames; the quit comes at the end of the frame that read it. A
    // burst that dropped the request would leave the game running past any limit.
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit(30));
    expect_table_written();
}

}  // namespace
