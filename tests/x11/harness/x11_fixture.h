#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "desktop/sdl2.h"
#include "screen_reader.h"
#include "harness/process.h"
#include "harness/skip.h"
#include "live_game.h"
#include "picture.h"
#include "window_manager.h"
#include "x_display.h"
#include "xvfb.h"

// One X server per test, the game started in it with a scratch HOME, and our X client.
class X11Game : public ::testing::Test {
protected:
    void SetUp() override;

    // Starts the game (from the project root unless options say otherwise) and waits for its
    // window; false when no window came up.
    bool start(LiveGameOptions options = {});
    // Waits for the credits screen and puts the pointer over the window.
    void see_credits();
    // Starts the game and waits for the credits screen.
    void start_to_credits();
    // From the credits screen into a game, waiting for the play field.
    void start_playing();

    // Waits for the game to end and checks that it ended as a player expects: exit status 0 and
    // no sanitizer report.
    void expect_clean_exit(double seconds = 10);

    // A screenshot of the game's window, as the game drew it: a window at a whole multiple of
    // 640x480 is read back at 640x480. When the window has gone, the error tells how the game
    // ended and what it printed.
    Picture shot();
    // How many screen pixels a game pixel takes in the window.
    int scale() const { return x->width() / 640; }
    // The game shown elsewhere than in its window (full screen): how to put the pointer over game
    // pixel (x, y), and the game's picture at 640x480.
    struct View {
        std::function<void(int, int)> point;
        std::function<Picture()> picture;
    };
    // Moves the pointer over game pixel x and waits for the cannon's centre to come under it.
    // The game takes the pointer's reports in a game's first frames for where it rests, not for
    // steering: the move is made again (a pixel lower or higher, so that it is a move) until the
    // cannon follows. Without a view, in the game's window.
    bool steer_to(int centre_x, int y, double seconds = 10, const View* view = nullptr);
    // Asks until `done` holds, or the time is up.
    static bool wait_until(double seconds, const std::function<bool()>& done);
    // Takes screenshots until `seen` holds for one, or the time is up; `last` is the last taken.
    bool wait_for(double seconds, const std::function<bool(const Picture&)>& seen,
                  const std::function<Picture()>& picture = nullptr);
    Picture last;

    // Once the game's process has ended: how long after its start, the last input played, the
    // quit log and what the game printed. Every lookup of the window fails at once with it then.
    std::string ended_by_itself();
    // Set before start: the file the game appends its quit line to (WOBBLEBOOM_QUIT_LOG).
    std::string quit_log;
    // What the quit log holds, one line a game that ended.
    std::string quit_lines() const;

    std::string rc() const { return home.file(".wobbleboomrc"); }
    // Saves a screenshot as name.png in $WOBBLEBOOM_SCREENSHOT_DIR, when that is set.
    static void keep_screenshot(const std::string& name, const Picture& picture);

    // Set before SetUp: the X server's screen, and whether a window manager runs on it.
    std::string screen_size = "1024x768";
    bool with_window_manager = false;

    ScratchDir home;
    std::unique_ptr<Xvfb> xvfb;
    std::unique_ptr<WindowManager> window_manager;
    std::unique_ptr<XDisplay> x;
    std::unique_ptr<LiveGame> game;
};

// A table unlike the defaults, written out of order with a line the game ignores, and the same
// table as the game writes it back.
extern const char* const OWN_TABLE_FILE;
extern const char* const OWN_TABLE_AS_WRITTEN;

// Sanitizer and runtime error reports in the game's standard error.
bool has_sanitizer_report(const std::string& err);
