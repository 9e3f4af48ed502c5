// A game played for real in the X server is kept at exit, and wobbleboom-replay plays it back
// in the same server to the game's own last picture, with its keys typed through XTEST.
#include "kept_replays.h"
#include "replay_look.h"
#include "x11_fixture.h"
// After gtest: Xlib's macros would change its names.
#include <X11/Xutil.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using look::BLACK;
using namespace replay_look;

int status_score(const std::string& status) { return std::stoi(status.substr(6, 5)); }

// Stopped, or ended (a process that has exited stops for good).
bool process_stopped(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t end = line.rfind(')');
    return end == std::string::npos || (end + 2 < line.size() && (line[end + 2] == 'T' || line[end + 2] == 'Z'));
}

// Holds the game between its frames while the test looks: the game runs only while our second
// connection holds the X server, so nothing it sends is drawn then, and the server draws what it
// sent only while the game is stopped. Between two looks the game can thus finish at most what
// it sent up to its next wait for the server: the last frame of a game and the first title
// screen after it are never drawn between the same two looks.
class Stepper {
public:
    Stepper(const std::string& display, pid_t game, int x, int y)
        : dpy_(XOpenDisplay(display.c_str())), game_(game), x_(x), y_(y)
    {
        if (!dpy_)
            throw std::runtime_error("cannot open " + display);
        halt();
    }
    ~Stepper()
    {
        kill(game_, SIGCONT);
        XCloseDisplay(dpy_);
    }
    Stepper(const Stepper&) = delete;
    Stepper& operator=(const Stepper&) = delete;

    // The next look at the game's window, after letting the game run for a moment. When
    // `cover` holds for what was seen, the window is painted over in one colour before the game
    // runs on: only a whole picture shown again takes the colour away.
    Picture step(const std::function<bool(const Picture&)>& cover = nullptr)
    {
        XGrabServer(dpy_);
        XSync(dpy_, False);
        Picture seen = window_picture();
        if (cover && cover(seen))
            paint_over();
        kill(game_, SIGCONT);
        // A slice of the game's time, not a wait for anything: the loop takes as many as it needs.
        usleep(2000);
        halt();
        return seen;
    }

private:
    // The game stopped, then the server free to draw what it was sent.
    void halt()
    {
        kill(game_, SIGSTOP);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!process_stopped(game_)) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the game did not stop");
            usleep(100);
        }
        XUngrabServer(dpy_);
        XSync(dpy_, False);
    }

    void paint_over()
    {
        Window root = DefaultRootWindow(dpy_);
        XGCValues values;
        values.foreground = WhitePixel(dpy_, DefaultScreen(dpy_));
        values.subwindow_mode = IncludeInferiors;
        GC gc = XCreateGC(dpy_, root, GCForeground | GCSubwindowMode, &values);
        XFillRectangle(dpy_, root, gc, x_, y_, 640, 480);
        XFreeGC(dpy_, gc);
        XSync(dpy_, False);
    }

    Picture window_picture()
    {
        Window root = DefaultRootWindow(dpy_);
        XImage* image = XGetImage(dpy_, root, x_, y_, 640, 480, AllPlanes, ZPixmap);
        if (!image)
            throw std::runtime_error("cannot read the game's window");
        Picture p(640, 480);
        auto shift_of = [](unsigned long mask) {
            int shift = 0;
            while (mask && !(mask & 1)) {
                mask >>= 1;
                ++shift;
            }
            return shift;
        };
        const int r_shift = shift_of(image->red_mask), g_shift = shift_of(image->green_mask),
                  b_shift = shift_of(image->blue_mask);
        const unsigned long r_max = image->red_mask >> r_shift, g_max = image->green_mask >> g_shift,
                            b_max = image->blue_mask >> b_shift;
        // A look is taken between every two frames of the program: rows are read as they lie
        // where the server sends 32-bit pixels in our byte order.
        bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
        for (int y = 0; y < 480; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < 640; ++x) {
                unsigned long pixel = direct ? row[x] : XGetPixel(image, x, y);
                p.set(x, y, {static_cast<int>((pixel >> r_shift) & r_max), static_cast<int>((pixel >> g_shift) & g_max),
                             static_cast<int>((pixel >> b_shift) & b_max)});
            }
        }
        XDestroyImage(image);
        return p;
    }

    Display* dpy_;
    pid_t game_;
    int x_, y_;
};

class KeptReplay : public X11Game {
protected:
    std::string state_dir() const { return kept_replays_folder(home.path()); }

    // A short game: both arrow keys, SPACE, the mouse, and a weight shot with a click. Returns
    // the status line once a weight has been shot.
    std::string play_a_short_game()
    {
        int rest_x = look::find_cannon(last).x;
        for (const char* key : {"Right", "Left"}) {
            x->key_down(key);
            bool moved = wait_for(10, [&](const Picture& p) {
                look::Found c = look::find_cannon(p);
                return c && (key[0] == 'R' ? c.x > rest_x + 40 : c.x < rest_x - 40);
            });
            x->key_up(key);
            EXPECT_TRUE(moved) << key << " did not drive the cannon";
        }
        // A cannonball is in the air for a moment only: on a loaded machine the looks between two
        // frames can miss one, so SPACE fires again until one is seen.
        bool fired = false;
        for (int shots = 0; shots < 5 && !fired; ++shots) {
            x->tap("space");
            fired = wait_for(2, [](const Picture& p) { return bool(look::find_cannonball(p, 0, 632)); });
        }
        EXPECT_TRUE(fired) << "SPACE fired no cannonball";
        for (int tries = 0; tries < 5; ++tries) {
            last = shot();
            std::string before = look::read_status(last);
            int hook = 0;
            while (hook < 18 && !look::weight_on_hook(last, 17 - hook))
                ++hook;
            if (hook == 18)
                break;
            if (!steer_to(look::hook_x(17 - hook) + 12, 240))
                continue;
            x->click();
            if (wait_for(3, [&](const Picture& p) { return look::read_status(p) != before; }))
                return look::read_status(last);
        }
        ADD_FAILURE() << "no weight was shot with a click";
        return look::read_status(last);
    }

    // ESC, and the last picture the game showed before its title screens.
    Picture leave_and_catch_last_picture()
    {
        int wx = 0, wy = 0;
        x->position(&wx, &wy);
        Stepper stepper(xvfb->display(), game->pid(), wx, wy);
        x->tap("Escape");
        Picture before = stepper.step();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            Picture now = stepper.step();
            if (look::credits_shown(now))
                return before;
            before = now;
        }
        throw std::runtime_error("ESC did not bring back the title screens");
    }

    // The status line whole, at level 1.
    static bool status_whole(const Picture& p)
    {
        std::string status = look::read_status(p);
        return status.size() == 21 && status.rfind("SCORE ", 0) == 0 &&
               status.find_first_not_of("0123456789", 6) == 11 && status.substr(11) == "  LEVEL  1";
    }

    // The card at the end over the game's whole last picture.
    static bool card_over(const Picture& p, const Picture& game_end)
    {
        return look::read_centred(p, END_TITLE_Y, true, BLACK) == "REPLAY OVER" &&
               differing_pixels(p, game_end, {END_CARD}) == 0;
    }

    // The program is held between its frames only from a second before the replay's earliest
    // end: each look between two frames costs more than a frame.
    void see_the_last_picture_held(const Picture& game_end, std::chrono::steady_clock::time_point earliest_end)
    {
        wait_until(1e6, [&] { return game->exited() || std::chrono::steady_clock::now() > earliest_end - std::chrono::seconds(1); });
        int wx = 0, wy = 0;
        x->position(&wx, &wy);
        Stepper stepper(xvfb->display(), game->pid(), wx, wy);
        bool covered = false;
        // The floor says REPLAY at 1x, and the timeline may still be up from the last key.
        auto cover_last = [&](const Picture& p) {
            return !covered && (covered = differing_pixels(p, game_end, {LABEL, TIMELINE}) == 0);
        };
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (std::chrono::steady_clock::now() < deadline) {
            ASSERT_FALSE(game->exited()) << ended_by_itself();
            bool painted_over = covered;
            last = stepper.step(cover_last);
            if (painted_over && card_over(last, game_end))
                return;
        }
        keep_screenshot("kept-game-played-back", last);
        FAIL() << (covered ? "the last picture was not shown again under a card: "
                           : "the replay never reached the last picture: ")
               << differing_pixels(last, game_end) << " pixels differ from it";
    }

    LiveGameOptions replay_program(std::vector<std::string> args)
    {
        LiveGameOptions o;
        o.cwd = WOBBLEBOOM_SOURCE_DIR;
        o.display = xvfb->display();
        o.home = home.path();
        o.binary = WOBBLEBOOM_REPLAY_BINARY;
        o.args = std::move(args);
        return o;
    }
};

TEST_F(KeptReplay, AGamePlayedInTheWindowPlaysBackToItsLastPictureWithTheViewersKeys)
{
    ASSERT_NO_FATAL_FAILURE(start_playing());
    std::string status = play_a_short_game();
    Picture game_end = leave_and_catch_last_picture();
    keep_screenshot("kept-game-end", game_end);
    ASSERT_TRUE(look::play_field_shown(game_end));
    EXPECT_EQ(look::read_status(game_end), status) << "the score changed while leaving";
    int score = status_score(look::read_status(game_end));
    x->request_close();
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit());

    std::string last_file = state_dir() + "/last.wbreplay";
    std::string best_file = state_dir() + "/best.wbreplay";
    ASSERT_TRUE(fs::is_regular_file(last_file));
    ASSERT_TRUE(fs::is_regular_file(best_file));
    EXPECT_EQ(read_file(last_file), read_file(best_file)) << "one game is both the last and the best";

    ProcessResult checked = check_replay(last_file);
    EXPECT_EQ(checked.exit_status, 0) << checked.err;
    EXPECT_EQ(checked.out.rfind("score " + std::to_string(score) + ", level 1, frames ", 0), 0u) << checked.out;

    game = std::make_unique<LiveGame>(replay_program({last_file}));
    ASSERT_TRUE(x->wait_window("Wobbleboom", 20)) << game->err();
    ASSERT_TRUE(wait_for(20, look::play_field_shown)) << "the replay shows no game";
    // The title gives the time played and the whole game's, as --check prints it.
    std::string whole = checked.out.substr(checked.out.rfind(' ') + 1);
    std::string at_one = "Wobbleboom replay 0:01 / " + whole.substr(0, whole.find('\n'));
    EXPECT_TRUE(wait_for(10, [&](const Picture&) { return x->title() == at_one; }))
        << "the title: " << x->title() << ", not " << at_one;

    x->tap("space");
    ASSERT_TRUE(wait_for(10, [](const Picture& p) { return label(p) == "   PAUSED"; }))
        << "no PAUSED label";
    ASSERT_TRUE(wait_for(10, [](const Picture& p) { return !timeline_shown(p); })) << "the timeline stayed";
    Picture paused = last;
    auto paused_from = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(differing_pixels(shot(), paused), 0) << "the picture changed while paused";
    auto paused_for = std::chrono::steady_clock::now() - paused_from;
    x->tap("space");
    EXPECT_TRUE(wait_for(10, [&](const Picture& p) { return differing_pixels(p, paused, {LABEL, TIMELINE}) != 0; }))
        << "the replay did not go on after a second SPACE";

    auto faster_from = std::chrono::steady_clock::now();
    x->tap("Right");
    EXPECT_TRUE(wait_for(10, [](const Picture& p) { return label(p) == " SPEED 2X"; })) << "no speed label";
    EXPECT_TRUE(status_whole(last)) << "the label hid the status line: " << look::read_status(last);
    x->tap("Left");
    EXPECT_TRUE(wait_for(10, [](const Picture& p) { return look::read_status(p).find("  LEVEL ") != std::string::npos; }))
        << "the label stayed over the status line at 1x";
    EXPECT_TRUE(wait_for(10, [](const Picture& p) { return label(p) == "   REPLAY"; })) << label(last);
    EXPECT_TRUE(status_whole(last)) << "REPLAY hid the status line: " << look::read_status(last);
    // A frame takes 16 ms at least at 1x, 8 at 2x, none while paused: the replay ends no sooner.
    int frames = std::atoi(checked.out.substr(checked.out.find("frames ") + 7).c_str());
    auto earliest_end = game->started() + std::chrono::milliseconds(16) * frames + paused_for -
                        (std::chrono::steady_clock::now() - faster_from);

    // Its end, seen between its frames: the game's last picture, painted over at once; then the
    // viewer's hold shows it whole again under a card that says the replay is over, and the
    // program waits for a key, which takes the card away.
    ASSERT_NO_FATAL_FAILURE(see_the_last_picture_held(game_end, earliest_end));
    keep_screenshot("kept-game-end-card", last);
    EXPECT_EQ(look::read_centred(last, END_SCORE_Y, false, BLACK),
              "SCORE " + std::to_string(score) + "  LEVEL 1");
    x->tap("space");
    bool held = wait_for(10, [&](const Picture& p) { return differing_pixels(p, game_end) == 0; });
    keep_screenshot("kept-game-played-back", last);
    ASSERT_TRUE(held) << differing_pixels(last, game_end) << " pixels differ from the game's last picture";
    EXPECT_FALSE(game->exited()) << "the replay did not hold its last picture";
    x->tap("Escape");
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
}

TEST_F(KeptReplay, EscapeLeavesTheReplayWhileItPlays)
{
    std::string kept = home.file("scripted.wbreplay");
    write_file(kept, read_file(std::string(WOBBLEBOOM_SOURCE_DIR) + "/tests/replays/scripted-game.wbreplay"));
    game = std::make_unique<LiveGame>(replay_program({kept}));
    ASSERT_TRUE(x->wait_window("Wobbleboom", 20)) << game->err();
    ASSERT_TRUE(wait_for(20, look::play_field_shown)) << "the replay shows no game";
    x->move_to(320, 240);
    x->tap("Escape");
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
}

TEST_F(KeptReplay, EscapeOrClosingTheWindowLeavesAPausedReplay)
{
    std::string kept = home.file("scripted.wbreplay");
    write_file(kept, read_file(std::string(WOBBLEBOOM_SOURCE_DIR) + "/tests/replays/scripted-game.wbreplay"));
    for (const char* leave : {"Escape", "the window closed"}) {
        SCOPED_TRACE(leave);
        game = std::make_unique<LiveGame>(replay_program({kept}));
        ASSERT_TRUE(x->wait_window("Wobbleboom", 20)) << game->err();
        ASSERT_TRUE(wait_for(20, look::play_field_shown)) << "the replay shows no game";
        x->tap("space");
        ASSERT_TRUE(wait_for(10, [](const Picture& p) { return label(p) == "   PAUSED"; }))
            << "no PAUSED label";
        if (leave[0] == 'E')
            x->tap("Escape");
        else
            x->request_close();
        ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
    }
}

// Nothing is kept without a home, nor when no game was played.
TEST_F(KeptReplay, NothingIsWrittenWithoutAHomeOrWithoutAGame)
{
    struct Case {
        const char* what;
        bool with_home;
        bool play;
    };
    for (const Case& c : {Case{"a game without HOME", false, true}, Case{"titles only", true, false}}) {
        SCOPED_TRACE(c.what);
        ScratchDir state;
        LiveGameOptions o;
        o.home = c.with_home ? home.path() : "";
        o.env = {{"XDG_STATE_HOME", state.path()}};
        o.cwd = WOBBLEBOOM_SOURCE_DIR;
        o.display = xvfb->display();
        game = std::make_unique<LiveGame>(o);
        ASSERT_TRUE(x->wait_window("Wobbleboom", 20)) << game->err();
        ASSERT_NO_FATAL_FAILURE(see_credits());
        if (c.play) {
            x->tap("space");
            ASSERT_TRUE(wait_for(20, look::play_field_shown)) << "SPACE started no game";
            x->tap("Escape");
            ASSERT_TRUE(wait_for(20, look::credits_shown)) << "ESC did not leave the game";
        }
        x->request_close();
        ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
        EXPECT_TRUE(fs::is_empty(state.path()));
        EXPECT_FALSE(fs::exists(home.path() + "/.local"));
    }
}

}  // namespace
