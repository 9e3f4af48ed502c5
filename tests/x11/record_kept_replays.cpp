// Records the kept replays of tests/replays from real play: the game in Xvfb played through
// XTEST, and the controller's game through SDL 2's virtual joystick, which only sdl12-compat
// has. Each game's last.wbreplay is saved under the name of what it holds in the folder named by
// WOBBLEBOOM_KEEP_REPLAYS. Not part of the suite: tests/README.md says how to run it.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <SDL.h>

#include "kept_replays.h"
#include "x11_fixture.h"

// The game's own main (src/shell/main.cpp), compiled into this program under this name.
int wobbleboom_main(int argc, char** argv);

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int WEIGHT_W = 24;
// A weight lower than its hook and not yet at the cannon's height is on its way down.
constexpr int FALLING_FROM_Y = 30;
constexpr int FALLING_TO_Y = 300;

// SDL 2's controller numbering, as the game's pad layout reads it.
constexpr int PAD_FIRE = SDL2_CONTROLLER_BUTTON_A;
constexpr int PAD_BACK = SDL2_CONTROLLER_BUTTON_BACK;
constexpr int PAD_LEFT = SDL2_CONTROLLER_BUTTON_DPAD_LEFT;
constexpr int PAD_RIGHT = SDL2_CONTROLLER_BUTTON_DPAD_RIGHT;

int status_number(const std::string& status, size_t at, size_t length)
{
    std::string digits = status.substr(std::min(at, status.size()), length);
    return digits.find_first_of("0123456789") == std::string::npos ? -1 : std::atoi(digits.c_str());
}
int score_of(const Picture& p) { return status_number(look::read_status(p, look::background(p)), 6, 5); }
int level_of(const Picture& p) { return status_number(look::read_status(p, look::background(p)), 18, 3); }

// Where a player would aim: under the lowest weight on its way down no further than `reach`
// from the middle, else (when `any_weight`) under the weight still hanging nearest the cannon;
// -1 for nowhere.
int aim(const Picture& p, int cannon_centre, bool any_weight, int reach = 320)
{
    Rgb bg = look::background(p);
    int best = -1, best_y = FALLING_FROM_Y;
    for (int i = 0; i < 18; ++i) {
        int y = look::lowest_weight_y(p, i, bg);
        if (y > best_y && y < FALLING_TO_Y && std::abs(look::hook_x(i) + WEIGHT_W / 2 - 320) <= reach) {
            best = i;
            best_y = y;
        }
    }
    int nearest = 640;
    for (int i = 0; i < 18 && best_y == FALLING_FROM_Y && any_weight; ++i) {
        int d = std::abs(look::hook_x(i) + WEIGHT_W / 2 - cannon_centre);
        if (d < nearest && look::weight_on_hook(p, i, bg)) {
            best = i;
            nearest = d;
        }
    }
    return best < 0 ? -1 : look::hook_x(best) + WEIGHT_W / 2;
}

// What steers the cannon by direction: the arrow keys, or a pad's d-pad.
struct Arrows {
    std::function<void(int direction, bool down)> press;  // -1 left, 1 right
    std::function<void()> fire;
};

class Record : public X11Game {
protected:
    void SetUp() override
    {
        folder_ = std::getenv("WOBBLEBOOM_KEEP_REPLAYS") ? std::getenv("WOBBLEBOOM_KEEP_REPLAYS") : "";
        if (folder_.empty())
            GTEST_SKIP() << "WOBBLEBOOM_KEEP_REPLAYS names no folder to keep the replays in";
        X11Game::SetUp();
    }

    // Plays until `done` holds for a picture or the time is up; true when it held.
    bool play_until(double seconds, const std::function<bool(const Picture&)>& done,
                    const std::function<void(const Picture&, look::Found)>& move)
    {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        looks_ = 0;
        while (Clock::now() < deadline) {
            ++looks_;
            last = shot();
            if (done(last))
                return true;
            // Near where it stood last first: a search of the whole plank is the slowest part of a look.
            Rgb bg = look::background(last);
            look::Found cannon = look::find_cannon(last, bg, std::max(0, cannon_x_ - 100),
                                                   std::min(640 - look::BODY_W, cannon_x_ + 100));
            if (!cannon)
                cannon = look::find_cannon(last, bg);
            if (cannon) {
                cannon_x_ = cannon.x;
                move(last, cannon);
            }
        }
        return false;
    }

    // The mouse over the aim and a click once the cannon stands under it; a restless hand moves
    // the pointer a pixel up or down at every look; `fire` false only stands under falling weights.
    bool play_mouse(double seconds, const std::function<bool(const Picture&)>& done, bool restless = false,
                    bool fire = true)
    {
        int looks = 0;
        return play_until(seconds, done, [&](const Picture& p, look::Found cannon) {
            int centre = cannon.x + look::BODY_W / 2;
            int target = aim(p, centre, fire);
            if (target < 0)
                return;
            x->move_to(target * scale(), (240 + (restless ? ++looks % 2 : 0)) * scale());
            if (fire && std::abs(centre - target) <= 2)
                x->click();
        });
    }

    // Drives toward the aim with held arrows and fires when under it.
    bool play_arrows(double seconds, const std::function<bool(const Picture&)>& done, const Arrows& arrows)
    {
        int held = 0;
        bool met = play_until(seconds, done, [&](const Picture& p, look::Found cannon) {
            int centre = cannon.x + look::BODY_W / 2;
            int target = aim(p, centre, true);
            int want = target < 0 || std::abs(target - centre) <= 6 ? 0 : target > centre ? 1 : -1;
            if (want != held) {
                if (held)
                    arrows.press(held, false);
                if (want)
                    arrows.press(want, true);
                held = want;
            }
            if (target >= 0 && std::abs(target - centre) <= 10)
                arrows.fire();
        });
        if (held)
            arrows.press(held, false);
        return met;
    }

    Arrows keys()
    {
        return {[this](int direction, bool down) {
                    const char* key = direction < 0 ? "Left" : "Right";
                    down ? x->key_down(key) : x->key_up(key);
                },
                [this] { x->tap("space"); }};
    }

    static std::function<bool(const Picture&)> score_reaches(int score)
    {
        return [score](const Picture& p) { return score_of(p) >= score; };
    }

    // ESC back to the titles and the window closed: the game writes its replay.
    void leave_and_close()
    {
        x->tap("Escape");
        ASSERT_TRUE(wait_for(20, look::credits_shown)) << "ESC did not leave the game";
        x->request_close();
    }

    // The game's last replay, saved as NAME.wbreplay, with what --check says of it.
    void keep(const std::string& name)
    {
        std::string from = kept_replays_folder(home.path()) + "/last.wbreplay";
        std::string to = folder_ + "/" + name + ".wbreplay";
        ASSERT_TRUE(fs::is_regular_file(from)) << "the game kept no replay";
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        ProcessResult checked = check_replay(to);
        EXPECT_EQ(checked.exit_status, 0) << checked.err;
        std::printf("%s: %ju bytes, %s", to.c_str(), static_cast<std::uintmax_t>(fs::file_size(to)), checked.out.c_str());
    }

    void keep_game(const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(leave_and_close());
        ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
        keep(name);
    }

    // How the play went, for a game that did not get where it was meant to.
    std::string played() const
    {
        return "score " + std::to_string(score_of(last)) + ", level " + std::to_string(level_of(last)) + " after " +
               std::to_string(looks_) + " looks at the screen";
    }

    std::string folder_;
    int looks_ = 0;
    int cannon_x_ = look::CANNON_REST_X;
};

TEST_F(Record, Burst)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_TRUE(play_mouse(60, score_reaches(2))) << "no weights shot: " << played();
    x->key_down("Right");
    bool burst = wait_for(120, [](const Picture& p) { return look::burst_shown(p); });
    x->key_up("Right");
    ASSERT_TRUE(burst) << "no burst";
    ASSERT_TRUE(wait_for(20, [](const Picture& p) { return look::plank_level(p) && look::find_cannon(p); }))
        << "the field was not reset";
    keep_game("burst");
}

TEST_F(Record, Wreck)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    // The cannon is gone from its place while its wreck lies there, and no burst is shown.
    int unseen = 0;
    bool wrecked = play_mouse(
        120,
        [&](const Picture& p) {
            unseen = look::find_cannon(p) || look::burst_shown(p) ? 0 : unseen + 1;
            return unseen >= 3;
        },
        false, false);
    ASSERT_TRUE(wrecked) << "no weight fell on the cannon";
    ASSERT_TRUE(wait_for(20, [](const Picture& p) { return bool(look::find_cannon(p)); })) << "the wreck never ended";
    keep_game("wreck");
}

TEST_F(Record, Mouse)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_TRUE(play_mouse(90, score_reaches(5), true)) << "five weights not shot: " << played();
    keep_game("mouse");
}

// Three minutes of play for the size of a replay; kept only if asked.
TEST_F(Record, ThreeMinutesOfKeys)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    play_arrows(185, [](const Picture&) { return false; }, keys());
    keep_game("three-minutes-keys");
}

TEST_F(Record, ThreeMinutesOfMouse)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    play_mouse(185, [](const Picture&) { return false; }, true);
    keep_game("three-minutes-mouse");
}

// A desktop game that scores on past its first three minutes, for the board's browser test
// (tests/web/data): the board must rank it with the score of those three minutes.
TEST_F(Record, PastThreeMinutes)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    play_mouse(215, [](const Picture&) { return false; });
    keep_game("desktop-game-past-three-minutes");
}

// The worst case for size: the pointer sweeps across the field without rest, moved every few
// milliseconds by a second client, faster than the frames, and clicks twice a second.
TEST_F(Record, ThreeMinutesOfSweepingPointer)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    std::atomic<bool> stop{false};
    std::thread hand([&] {
        XDisplay mouse(xvfb->display());
        if (!mouse.wait_window("Wobbleboom", 20))
            return;
        for (int i = 0; !stop; ++i) {
            mouse.move_to((40 + i % 560) * scale(), 240 * scale());
            usleep(4000);
        }
    });
    auto end = Clock::now() + std::chrono::seconds(185);
    while (Clock::now() < end) {
        x->click();
        usleep(500000);
    }
    stop = true;
    hand.join();
    keep_game("three-minutes-sweeping-pointer");
}

// The game's own main in a child of ours, with a virtual game controller plugged in before it
// starts; the buttons are pressed from the pipe's lines "BUTTON STATE".
pid_t start_game_with_pad(const std::string& display, const std::string& home, int commands)
{
    pid_t pid = fork_tied_child();
    if (pid != 0)
        return pid;
    setenv("DISPLAY", display.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(WOBBLEBOOM_SOURCE_DIR) != 0)
        _exit(126);
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    auto init = reinterpret_cast<int (*)(Uint32)>(sdl2 ? dlsym(sdl2, "SDL_InitSubSystem") : nullptr);
    auto attach = reinterpret_cast<int (*)(int, int, int, int)>(sdl2 ? dlsym(sdl2, "SDL_JoystickAttachVirtual") : nullptr);
    auto open = reinterpret_cast<void* (*)(int)>(sdl2 ? dlsym(sdl2, "SDL_JoystickOpen") : nullptr);
    auto set_button =
        reinterpret_cast<int (*)(void*, int, Uint8)>(sdl2 ? dlsym(sdl2, "SDL_JoystickSetVirtualButton") : nullptr);
    if (!init || !attach || !open || !set_button || init(0x200) != 0)
        _exit(125);
    void* pad = open(attach(1, 6, 15, 0));
    if (!pad)
        _exit(124);
    std::thread([=] {
        int button, state;
        FILE* in = fdopen(commands, "r");
        while (in && std::fscanf(in, "%d %d", &button, &state) == 2)
            set_button(pad, button, static_cast<Uint8>(state));
    }).detach();
    char name[] = "wobbleboom";
    char* argv[] = {name, nullptr};
    _exit(wobbleboom_main(1, argv));
}

TEST_F(Record, Controller)
{
    const SDL_version* v = SDL_Linked_Version();
    if (v->patch < 50)
        GTEST_SKIP() << "the virtual game controller needs sdl12-compat (LD_LIBRARY_PATH from scripts/sdl12-compat-env)";
    // SDL 2 drops a pad's input while no window of the game has the focus.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    pid_t pid = start_game_with_pad(xvfb->display(), home.path(), pipe_fds[0]);
    close(pipe_fds[0]);
    FILE* pad = fdopen(pipe_fds[1], "w");
    auto button = [pad](int b, bool down) {
        std::fprintf(pad, "%d %d\n", b, down ? 1 : 0);
        std::fflush(pad);
    };
    auto tap = [&](int b) {
        button(b, true);
        usleep(50000);
        button(b, false);
    };
    ASSERT_TRUE(x->wait_window("Wobbleboom", 20));
    ASSERT_NO_FATAL_FAILURE(see_credits());
    tap(PAD_FIRE);
    ASSERT_TRUE(wait_for(20, look::play_field_shown)) << "the pad's button started no game";
    Arrows dpad = {[&](int direction, bool down) { button(direction < 0 ? PAD_LEFT : PAD_RIGHT, down); },
                   [&] { tap(PAD_FIRE); }};
    EXPECT_TRUE(play_arrows(90, score_reaches(1), dpad)) << "no weight shot: " << played();
    tap(PAD_BACK);
    ASSERT_TRUE(wait_for(20, look::credits_shown)) << "the pad's back button did not leave the game";
    x->request_close();
    int status = 0;
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (waitpid(pid, &status, WNOHANG) != pid) {
        ASSERT_LT(Clock::now(), deadline) << "the game did not end";
        usleep(10000);
    }
    std::fclose(pad);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game ended with status " << status;
    keep("controller");
}

// The cannon waits in the middle, where no weight falls, and the weights land until the row is
// done; it goes out only to shoot those falling near it, and comes back.
TEST_F(Record, Levels)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    bool reached = play_until(
        300, [](const Picture& p) { return level_of(p) >= 3; },
        [&](const Picture& p, look::Found cannon) {
            int centre = cannon.x + look::BODY_W / 2;
            int target = aim(p, centre, false, 100);
            x->move_to((target < 0 ? 320 : target) * scale(), 240 * scale());
            if (target >= 0 && std::abs(centre - target) <= 2)
                x->click();
        });
    keep_screenshot("levels", last);
    ASSERT_TRUE(reached) << "level 3 not reached: " << played();
    keep_game("levels");
}

}  // namespace
