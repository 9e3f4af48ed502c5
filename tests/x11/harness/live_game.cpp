#include "live_game.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "desktop/sdl2.h"
#include "harness/process.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point after(double seconds)
{
    return Clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
}

// LeakSanitizer flags memory that libX11's input method keeps for the whole run of an X11
// program (allocated under XCreateIC, called by SDL's X11 driver); it is not the game's.
std::string lsan_options()
{
    std::string options = "suppressions=" WOBBLEBOOM_X11_LSAN_SUPPRESSIONS ":print_suppressions=0";
    // Under sdl12-compat, SDL 2 unloads the X libraries it opened at SDL_Quit, and what they
    // still held is reported from modules that no longer exist, so no suppression can name it.
    // The game's own code is checked for leaks in the run against classic SDL 1.2.
    if (on_sdl12_compat())
        options += ":detect_leaks=0";
    if (const char* existing = std::getenv("LSAN_OPTIONS"))
        options = std::string(existing) + ":" + options;
    return options;
}

}  // namespace

LiveGame::LiveGame(const LiveGameOptions& options)
{
    ProcessOptions launch;
    launch.binary = options.binary;
    launch.args = options.args;
    launch.cwd = options.cwd;
    launch.out = options.out;
    launch.err = options.err;
    // An empty value unsets: the game finds no HOME when the options give none.
    launch.env = {{"SDL_VIDEODRIVER", ""},
                  {"DISPLAY", options.display},
                  {"HOME", options.home},
                  {"SDL_AUDIODRIVER", options.audio_driver},
                  {"LSAN_OPTIONS", lsan_options()}};
    launch.env.insert(launch.env.end(), options.env.begin(), options.env.end());
    StartedGame game = start_game(launch);
    pid_ = game.pid;
    reader_ = std::thread(&LiveGame::read_pipes, this, game.out, game.err);
}

LiveGame::~LiveGame()
{
    if (!exited()) {
        kill(pid_, SIGTERM);
        if (!wait_exit(5)) {
            kill(pid_, SIGKILL);
            wait_exit(5);
        }
    }
    if (reader_.joinable())
        reader_.join();
}

void LiveGame::read_pipes(int out_fd, int err_fd)
{
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    auto keep = [&](int which, const char* data, size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        (which == 0 ? out_ : err_).append(data, size);
    };
    while (read_pipes_once(fds, 100, keep) > 0) {
    }
}

std::string LiveGame::out() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
}

std::string LiveGame::err() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return err_;
}

bool LiveGame::exited()
{
    if (reaped_)
        return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_)
        return false;
    reaped_ = true;
    ended_ = Clock::now();
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    term_signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // Whatever the game wrote last is in the pipes once it has gone.
    if (reader_.joinable())
        reader_.join();
    return true;
}

bool LiveGame::wait_exit(double seconds)
{
    auto deadline = after(seconds);
    while (!exited()) {
        if (Clock::now() > deadline)
            return false;
        usleep(5000);
    }
    return true;
}

bool LiveGame::wait_out(const std::string& text, double seconds)
{
    auto deadline = after(seconds);
    while (out().find(text) == std::string::npos) {
        if (Clock::now() > deadline)
            return false;
        usleep(5000);
    }
    return true;
}
