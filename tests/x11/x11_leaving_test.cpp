#include <signal.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "x11_fixture.h"

namespace {

class Leaving : public X11Game {
protected:
    void SetUp() override
    {
        X11Game::SetUp();
        write_file(rc(), OWN_TABLE_FILE);
        quit_log = logs.file("quit.log");
    }

    // The game wrote the table it read back in its own layout when it quit.
    void expect_table_written() { EXPECT_EQ(read_file(rc()), OWN_TABLE_AS_WRITTEN); }
    // The one line of the quit log, which names what ended the game and where.
    void expect_quit_line(const std::string& cause)
    {
        std::regex line("[0-9]+\\.[0-9] s after start: " + cause + "\n");
        EXPECT_TRUE(std::regex_match(quit_lines(), line)) << quit_lines();
    }
    ScratchDir logs;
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
    expect_quit_line("ESC, on the titles");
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
    expect_quit_line("Alt\\+F4, in a game");
}

TEST_F(Leaving, AltF4QuitsFromTheAttractMode)
{
    ASSERT_NO_FATAL_FAILURE(start_to_credits());
    x->key_down("Alt_R");
    x->tap("F4");
    x->key_up("Alt_R");
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
    expect_table_written();
    expect_quit_line("Alt\\+F4, on the titles");
}

// SDL turns the signal into a quit request; the quit log tells it from a close request.
TEST_F(Leaving, SigtermQuitsAndIsToldApartFromACloseRequest)
{
    ASSERT_NO_FATAL_FAILURE(start_to_credits());
    kill(game->pid(), SIGTERM);
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
    expect_table_written();
    expect_quit_line("signal 15 \\(Terminated\\), on the titles");
    // The window is not looked for once the game has gone: the lookup says why at once.
    try {
        x->title();
        ADD_FAILURE() << "a window after the game ended";
    } catch (const std::exception& e) {
        std::string why = e.what();
        EXPECT_EQ(why.rfind("the game ended by itself ", 0), 0u) << why;
        EXPECT_NE(why.find(" s  pointer to "), std::string::npos) << "the last input: " << why;
        EXPECT_NE(why.find("signal 15 (Terminated), on the titles"), std::string::npos) << "the quit log: " << why;
    }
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
    expect_quit_line("a quit event from SDL and no quit signal \\(a close request\\), on the titles");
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
    expect_quit_line("a quit event from SDL and no quit signal \\(a close request\\), in a game");
}

}  // namespace
