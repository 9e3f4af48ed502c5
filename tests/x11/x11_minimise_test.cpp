// A minimised window holds the game: no frame runs until it is restored. Minimising needs a
// window manager; openbox runs in the Xvfb.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "x11_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// The title screens step on by themselves after 300 frames, 4.8 s at the game's pace.
constexpr double TITLE_SECONDS = 4.8;

// The processor time a process has used so far, in seconds (/proc/PID/stat, user and system).
double cpu_seconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the name, which may hold spaces, start after its closing parenthesis.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            user = std::stol(field);
        if (i == 15)
            system = std::stol(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class Minimised : public X11Game {
protected:
    Minimised() { with_window_manager = true; }

    void SetUp() override
    {
        X11Game::SetUp();
        write_file(rc(), OWN_TABLE_FILE);
    }

    // Waits until the window is shown (or no longer shown).
    bool wait_mapped(bool shown)
    {
        auto deadline = Clock::now() + std::chrono::seconds(20);
        while (x->mapped() != shown) {
            if (Clock::now() > deadline)
                return false;
            usleep(10000);
        }
        return true;
    }

    void minimise()
    {
        x->minimise();
        ASSERT_TRUE(wait_mapped(false)) << "the window manager did not minimise the window";
    }
};

TEST_F(Minimised, NoFrameRunsUntilTheWindowIsRestored)
{
    ASSERT_NO_FATAL_FAILURE(start_to_credits());
    auto credits_seen = Clock::now();
    ASSERT_NO_FATAL_FAILURE(minimise());
    // Waiting is the test here: a game that ran on would pass to the next title screen in this time.
    double cpu_before = cpu_seconds(game->pid());
    usleep(static_cast<useconds_t>(2 * TITLE_SECONDS * 1e6));
    // SDL's wait for an event looks every 10 ms; a game spinning in its loop would use a whole core.
    EXPECT_LT(cpu_seconds(game->pid()) - cpu_before, 0.2 * 2 * TITLE_SECONDS) << "the held game kept the processor busy";
    x->restore();
    ASSERT_TRUE(wait_mapped(true)) << "the window did not come back";
    // The window comes back empty; the game shows its picture again.
    ASSERT_TRUE(wait_for(20, [](const Picture& p) {
        return look::credits_shown(p) || look::instructions_shown(p) || look::hall_of_fame_shown(p);
    })) << "no title screen in the window after it came back";
    EXPECT_TRUE(look::credits_shown(last)) << "the titles stepped on while the window was minimised";
    // And the game goes on from where it was held.
    ASSERT_TRUE(wait_for(60, look::instructions_shown)) << "the titles did not step on after the window came back";
    double held = std::chrono::duration<double>(Clock::now() - credits_seen).count();
    EXPECT_GT(held, 3 * TITLE_SECONDS * 0.9);
    EXPECT_FALSE(game->exited());
}

TEST_F(Minimised, ACloseRequestWhileMinimisedQuitsAndSavesTheTable)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_NO_FATAL_FAILURE(minimise());
    x->request_close();
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
    EXPECT_EQ(read_file(rc()), OWN_TABLE_AS_WRITTEN);
}

}  // namespace
