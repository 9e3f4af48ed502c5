/*
 * Runs a test against a real game process on an X server of its own. SetUp brings up the server,
 * our client and, if asked for, the window manager; start then launches the game and waits for its
 * window. After that, input goes out through `x`, and the waiting methods poll screenshots from
 * shot() until a condition from look:: holds. If the window is lost, the error carries the text of
 * ended_by_itself(), so a failed test shows the game's output.
 */
#include "x11_fixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

const char* const OWN_TABLE_FILE =
    "high3=12\n"
    "name3=X1Y\n"
    "# written by the test\n"
    "name1=ZED\n"
    "high1=99999\n"
    "name5=QQQ\n";

// Rank 5 has a name but no score in the file above, so QQQ comes back with 37840: a missing key is
// filled in by itself, not the whole rank.
const char* const OWN_TABLE_AS_WRITTEN =
    "name1=ZED\n"
    "high1=99999\n"
    "name2=BBB\n"
    "high2=49720\n"
    "name3=X1Y\n"
    "high3=12\n"
    "name4=DDD\n"
    "high4=44130\n"
    "name5=QQQ\n"
    "high5=37840\n";

void X11Game::SetUp()
{
    if (!Xvfb::installed()) {
        SKIP_OR_FAIL("Xvfb is not installed (Debian package xvfb)");
    }
    if (with_window_manager && !WindowManager::installed()) {
        SKIP_OR_FAIL("openbox is not installed (Debian package openbox)");
    }
    xvfb = std::make_unique<Xvfb>(screen_size);
    x = std::make_unique<XDisplay>(xvfb->display());
    // XDisplay asks this while it searches for a lost window: text ends the search with an
    // exception, an empty string lets it go on. `game` is null until start().
    x->gone_because = [this] { return game && game->exited() ? ended_by_itself() : std::string(); };
    // Comes before the game, because its constructor returns only once windows get their frames;
    // the game's window then meets a manager that is ready.
    if (with_window_manager)
        window_manager = std::make_unique<WindowManager>(xvfb->display());
}

bool X11Game::start(LiveGameOptions options)
{
    if (options.cwd.empty())
        options.cwd = WOBBLEBOOM_SOURCE_DIR;
    options.display = xvfb->display();
    if (options.home.empty())
        options.home = home.path();
    if (!quit_log.empty())
        options.env.emplace_back("WOBBLEBOOM_QUIT_LOG", quit_log);
    game = std::make_unique<LiveGame>(options);
    return x->wait_window("Wobbleboom", 20);
}

void X11Game::see_credits()
{
    ASSERT_TRUE(wait_for(60, look::credits_shown)) << "no credits screen";
    // Without a window manager the keyboard follows the pointer: keep it over the window, the
    // one that shows the game (sdl12-compat replaces its first window while starting).
    x->move_to(320, 240);
}

void X11Game::expect_clean_exit(double seconds)
{
    ASSERT_TRUE(game->wait_exit(seconds)) << "the game is still running; stderr: " << game->err();
    EXPECT_EQ(game->exit_status(), 0) << game->err();
    // Exit status 0 is not enough: UBSan by default prints its report and lets the program run on.
    EXPECT_FALSE(has_sanitizer_report(game->err())) << game->err();
}

void X11Game::start_to_credits()
{
    ASSERT_TRUE(start()) << "no window named Wobbleboom; stderr: " << game->err();
    // A fatal assertion only returns from the function it stands in, so without this wrapper the
    // caller would carry on after a failure.
    ASSERT_NO_FATAL_FAILURE(see_credits());
}

void X11Game::start_playing()
{
    ASSERT_NO_FATAL_FAILURE(start_to_credits());
    x->tap("space");
    ASSERT_TRUE(wait_for(20, look::play_field_shown)) << "SPACE started no game";
}

Picture X11Game::shot()
{
    try {
        Picture p = x->grab();
        // The last test is width / height == 640 / 480 without division: 1280x960 gives 614400 on
        // both sides and is shrunk, while 1024x768 is returned as it is.
        if (p.width() > 640 && p.width() % 640 == 0 && p.height() * 640 == p.width() * 480)
            return shrink(p, 0, 0, p.width(), p.height());
        return p;
    } catch (const std::exception& e) {
        // The window can vanish a little before the process ends, so the game gets two seconds to
        // finish before it is reported as still running.
        if (game && game->wait_exit(2))
            throw std::runtime_error(ended_by_itself());
        std::string why = std::string(e.what()) + "; the game is still running";
        if (game)
            why += "; stdout: " + game->out() + "; stderr: " + game->err();
        throw std::runtime_error(why);
    }
}

std::string X11Game::ended_by_itself()
{
    char head[160];
    std::snprintf(head, sizeof head, "the game ended by itself %.1f s after start (exit status %d, signal %d)\n",
                  std::chrono::duration<double>(game->ended() - game->started()).count(), game->exit_status(),
                  game->term_signal());
    std::string why = head;
    why += "the last input, in seconds after the game's start:\n" + x->recent_input(game->started());
    if (!quit_log.empty())
        why += "its quit log: " + quit_lines();
    return why + "stdout: " + game->out() + "\nstderr: " + game->err();
}

std::string X11Game::quit_lines() const
{
    return std::filesystem::exists(quit_log) ? read_file(quit_log) : "(none written)\n";
}

bool X11Game::wait_for(double seconds, const std::function<bool(const Picture&)>& seen,
                       const std::function<Picture()>& picture)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    // At least one picture is taken even when `seconds` is 0, and after a timeout `last` holds the
    // one that failed.
    do {
        last = picture ? picture() : shot();
        if (seen(last))
            return true;
        usleep(5000);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool X11Game::wait_until(double seconds, const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        usleep(5000);
    }
    return true;
}

bool X11Game::steer_to(int centre_x, int y, double seconds, const View* view)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (int move = 0; std::chrono::steady_clock::now() < deadline; ++move) {
        if (view)
            view->point(centre_x, y + move % 2);
        else
            x->move_to(centre_x * scale(), (y + move % 2) * scale());
        // The body is 24 pixels wide, so its left edge is 12 left of the centre: for centre_x 320
        // the search looks at x 308 alone.
        auto under = [&](const Picture& s) { return bool(look::find_cannon(s, look::BLACK, centre_x - 12, centre_x - 12)); };
        // Each move gets half a second to take effect, so the default 10 seconds allow about 20
        // moves. A null picture function makes wait_for use shot().
        if (wait_for(0.5, under, view ? view->picture : nullptr))
            return true;
    }
    return false;
}

void X11Game::keep_screenshot(const std::string& name, const Picture& picture)
{
    const char* dir = std::getenv("WOBBLEBOOM_SCREENSHOT_DIR");
    if (!dir || !*dir)
        return;
    EXPECT_TRUE(picture.save_png(std::string(dir) + "/" + name + ".png")) << "cannot save " << name;
}

bool has_sanitizer_report(const std::string& err)
{
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"})
        if (err.find(mark) != std::string::npos)
            return true;
    return false;
}
