// A minimised window holds the game: no frame runs until it is restored, and nothing held before
// stays held after. Minimising needs a window manager; openbox runs in the Xvfb.
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/platform.h"
#include "harness/virtual_platform.h"
#include "shell/startup.h"
#include "x11_fixture.h"

// The game runs in this process too (MinimisedPad), with libX11's own leaks.
extern "C" const char* __lsan_default_suppressions()
{
    static const std::string x11 = read_file(WOBBLEBOOM_X11_LSAN_SUPPRESSIONS);
    return x11.c_str();
}

void ignore_leaks_in_this_thread()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
}

namespace {

using Clock = std::chrono::steady_clock;
using look::Found;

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

// The bytes a process has written so far, to files and sockets (/proc/PID/io).
long long bytes_written(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long long value = 0;
    while (file >> name >> value)
        if (name == "wchar:")
            return value;
    return -1;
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
        return wait_until(20, [&] { return x->mapped() == shown; });
    }

    void minimise()
    {
        x->minimise();
        ASSERT_TRUE(wait_mapped(false)) << "the window manager did not minimise the window";
    }
    // Waits until the game holds: it stops writing to the X server, where it draws every frame.
    bool wait_held()
    {
        auto deadline = Clock::now() + std::chrono::seconds(20);
        long long was = -1;
        auto quiet_since = Clock::now();
        while (Clock::now() < deadline) {
            long long now = bytes_written(game->pid());
            if (now != was) {
                was = now;
                quiet_since = Clock::now();
            } else if (Clock::now() - quiet_since > std::chrono::milliseconds(500)) {
                return true;
            }
            usleep(5000);
        }
        return false;
    }
    void restore()
    {
        x->restore();
        ASSERT_TRUE(wait_mapped(true)) << "the window did not come back";
    }
};

constexpr int LEFT_END_BODY_X = 16;  // the cannon's wheels at the left edge

// At least how many play frames ran between two pictures: at level 1 a weight falls one pixel a
// frame. The columns next to the cannon's body at x are left out, where it shows as a weight.
int frames_between(const Picture& a, const Picture& b, int body_x)
{
    int frames = 0;
    for (int i = 0; i < 18; ++i) {
        if (std::abs(look::hook_x(i) - body_x) < 48)
            continue;
        int was = look::lowest_weight_y(a, i), now = look::lowest_weight_y(b, i);
        if (was >= 0 && now > was)
            frames = std::max(frames, now - was);
    }
    return frames;
}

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

TEST_F(Minimised, AKeyLetGoWhileMinimisedIsLetGoInTheGame)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    // Minimised at once, before the held key drives the cannon far.
    x->key_down("Left");
    ASSERT_NO_FATAL_FAILURE(minimise());
    ASSERT_TRUE(wait_held()) << "the game went on drawing while minimised";
    // The window has no focus: the release reaches no window of the game.
    x->key_up("Left");
    ASSERT_NO_FATAL_FAILURE(restore());

    // The cannon coasts to a stop; a key still held drives it on to the left end and stops it there.
    Picture still;
    Found at;
    ASSERT_TRUE(wait_for(20, [&](const Picture& p) {
        Found cannon = look::find_cannon(p);
        if (!cannon || cannon.x != at.x) {
            still = p;
            at = cannon;
            return false;
        }
        return frames_between(still, p, at.x) >= 60;
    })) << "the cannon did not come to rest after the window came back";
    EXPECT_GT(at.x, LEFT_END_BODY_X + 80) << "the cannon drove on with no key held";
}

// The game in this process, started in a thread of its own on the test's X server, where a pad's
// events go into SDL's real queue (SDL_PushEvent) as SDL's joystick driver puts them there. The
// game's thread pushes them: sdl12-compat's queue is not safe to share between threads.
class MinimisedPad : public Minimised {
protected:
    void TearDown() override
    {
        stop_ = true;
        // Ends a hold the test left the game in.
        if (started_)
            x->restore();
        if (game_thread_.joinable())
            game_thread_.join();
    }

    void start_in_thread()
    {
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("DISPLAY", xvfb->display().c_str(), 1);
        setenv("HOME", home.path().c_str(), 1);
        // The window is made, polled and closed in the one thread, as SDL asks.
        game_thread_ = std::thread([this] {
            // Under sdl12-compat, SDL 2 unloads the X libraries it opened at SDL_Quit, and what they
            // still held shows as leaks from modules that no longer exist (live_game.cpp); the
            // game's own code is checked for leaks in the run against classic SDL 1.2.
            if (on_sdl12_compat())
                ignore_leaks_in_this_thread();
            started_ = setup();
            set_platform(nullptr);
            ready_ = true;
            while (started_ && !stop_) {
                push_sent();
                SDL_Event e;
                while (platform().poll_event(&e))
                    note_arrow(e);
                SDL_Delay(5);
            }
            shutdown();
        });
        ASSERT_TRUE(wait_until(20, [this] { return ready_.load(); })) << "setup did not return";
        ASSERT_TRUE(started_) << SDL_GetError();
        ASSERT_TRUE(x->wait_window("Wobbleboom", 20)) << "no window named Wobbleboom";
    }

    // The arrow keys the game has read since the last call, waiting until they are `expected`.
    std::string keys_read(const std::string& expected)
    {
        auto read = [this] {
            std::lock_guard<std::mutex> lock(mutex_);
            return keys_;
        };
        wait_until(20, [&] { return read() == expected; });
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(keys_, "");
    }
    void send(const SDL_Event& event)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        to_push_.push_back(event);
    }
    void push_sent()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (SDL_Event& event : to_push_)
            if (SDL_PushEvent(&event) != 0)
                ADD_FAILURE() << "SDL_PushEvent: " << SDL_GetError();
        to_push_.clear();
    }
    void note_arrow(const SDL_Event& e)
    {
        if ((e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) ||
            (e.key.keysym.sym != SDLK_LEFT && e.key.keysym.sym != SDLK_RIGHT))
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        keys_ += std::string(keys_.empty() ? "" : " ") + (e.type == SDL_KEYDOWN ? "+" : "-") +
                 SDL_GetKeyName(e.key.keysym.sym);
    }

    std::thread game_thread_;
    std::atomic<bool> ready_{false}, stop_{false};
    std::atomic<int> started_{0};
    std::mutex mutex_;
    std::string keys_;
    std::vector<SDL_Event> to_push_;
};

TEST_F(MinimisedPad, AStickHeldIntoAMinimisedWindowIsLetGoWhenItComesBack)
{
    ASSERT_NO_FATAL_FAILURE(start_in_thread());
    send(joy_axis(0, -30000));
    ASSERT_EQ(keys_read("+left"), "+left");
    ASSERT_NO_FATAL_FAILURE(minimise());
    // The game has seen its window go once SDL says so; it holds before its next frame. SDL 2
    // passes on no pad input while the window has no focus, so the stick's release may never come.
    ASSERT_TRUE(wait_until(20, [] { return !(SDL_GetAppState() & SDL_APPACTIVE); })) << "SDL did not see the window go";
    ASSERT_NO_FATAL_FAILURE(restore());
    EXPECT_EQ(keys_read("-left"), "-left") << "the stick's direction was not let go";
    // The stick let go is nothing new; pushed again, it steers again.
    send(joy_axis(0, 0));
    send(joy_axis(0, -30000));
    EXPECT_EQ(keys_read("+left"), "+left");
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
