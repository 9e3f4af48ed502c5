#include "live_game.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/process.h"
#include "xvfb.h"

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
    if (running_on_sdl12_compat())
        options += ":detect_leaks=0";
    if (const char* existing = std::getenv("LSAN_OPTIONS"))
        options = std::string(existing) + ":" + options;
    return options;
}

}  // namespace

LiveGame::LiveGame(const LiveGameOptions& options)
{
    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    std::string lsan = lsan_options();
    std::vector<char*> argv = {const_cast<char*>(options.binary.c_str())};
    for (const std::string& arg : options.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_ = fork_tied_child();
    if (pid_ == 0) {
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull != 0) {
            dup2(devnull, 0);
            close(devnull);
        }
        if (!set_child_stream(1, options.out, out_pipe) || !set_child_stream(2, options.err, err_pipe))
            _exit(125);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
            _exit(126);
        unsetenv("SDL_VIDEODRIVER");
        setenv("DISPLAY", options.display.c_str(), 1);
        if (options.home.empty())
            unsetenv("HOME");
        else
            setenv("HOME", options.home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", options.audio_driver.c_str(), 1);
        setenv("LSAN_OPTIONS", lsan.c_str(), 1);
        for (const auto& [name, value] : options.env)
            setenv(name.c_str(), value.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    reader_ = std::thread(&LiveGame::read_pipes, this, parent_stream(options.out, out_pipe),
                          parent_stream(options.err, err_pipe));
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

bool running_on_sdl12_compat()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        size_t at = line.find('/');
        if (at == std::string::npos || line.find("libSDL-1.2.so") == std::string::npos)
            continue;
        return read_file(line.substr(at)).find("SDL12COMPAT_") != std::string::npos;
    }
    return false;
}
