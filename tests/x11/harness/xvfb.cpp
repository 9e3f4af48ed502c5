/*
 * Finds, starts and stops an Xvfb server as a child process. The constructor walks a range of
 * display numbers, skips those with a lock file and tries the rest through start_on, which forks,
 * execs the server and waits on a pipe for it to report its display. stop_child ends the process
 * both after a failed start and in the destructor.
 */
#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Both ends are tried, 100 displays in all; the constructor's error text repeats the two numbers.
constexpr int FIRST_DISPLAY = 90;
constexpr int LAST_DISPLAY = 189;

// Only a quick filter: another server may take the display after this look, and start_on then
// returns -1.
bool lock_exists(int display)
{
    struct stat st;
    return stat(("/tmp/.X" + std::to_string(display) + "-lock").c_str(), &st) == 0;
}

// Starts Xvfb on one display; returns its pid once it accepts connections, or -1 when that
// display is taken (the server then exits at once) or it does not come up in time.
pid_t start_on(const std::string& binary, int display, const std::string& screen)
{
    int ready[2];
    // Close-on-exec keeps both original ends out of the server; only the child's dup of the write
    // end survives the exec.
    if (pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    pid_t pid = fork_tied_child();
    if (pid == 0) {
        int fd = dup(ready[1]);  // without close-on-exec, for -displayfd
        child_streams_to_null();
        std::string name = ":" + std::to_string(display);
        std::string fd_text = std::to_string(fd);
        std::string screen_text = screen + "x24";
        execl(binary.c_str(), "Xvfb", name.c_str(), "-screen", "0", screen_text.c_str(), "-nolisten", "tcp",
              "-displayfd", fd_text.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec fails. The pipe then closes, and the parent gives up at once.
        _exit(127);
    }
    // While the parent held this end open, a server that died would bring no end of file, and the
    // wait would run its full ten seconds.
    close(ready[1]);
    // Xvfb writes the display number to the pipe when it is ready for clients.
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.find('\n') == std::string::npos) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0)
            break;
        pollfd p = {ready[0], POLLIN, 0};
        if (poll(&p, 1, left) <= 0)
            break;
        char buf[32];
        ssize_t n = read(ready[0], buf, sizeof buf);
        if (n <= 0)
            break;
        // The number may come in pieces, such as "9" and then "0\n"; the newline marks it
        // complete.
        got.append(buf, static_cast<size_t>(n));
    }
    close(ready[0]);
    if (got.find('\n') == std::string::npos || std::atoi(got.c_str()) != display) {
        // Also right for a server that has already exited, as it still has to be reaped.
        stop_child(pid);
        return -1;
    }
    return pid;
}

}  // namespace

std::string find_program(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // `<=` lets the last entry through: for "/usr/bin:/bin", 13 characters, start goes 0, 9, 14
    // and the loop ends.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

void stop_child(pid_t pid)
{
    kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    // 0 means still running; the child's pid, once reaped, or an error ends the loop.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this wait can block without a deadline.
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Replaces the calling process's own streams, hence for use after a fork; the dup2 copies stay
// open across exec.
void child_streams_to_null()
{
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
}

bool Xvfb::installed() { return !find_program("Xvfb").empty(); }

Xvfb::Xvfb(const std::string& screen_size)
{
    std::string binary = find_program("Xvfb");
    if (binary.empty())
        throw std::runtime_error("Xvfb is not installed");
    // A display that never comes up costs ten seconds, plus up to three for stopping it, before
    // the next is tried.
    for (int display = FIRST_DISPLAY; display <= LAST_DISPLAY; ++display) {
        if (lock_exists(display))
            continue;
        pid_ = start_on(binary, display, screen_size);
        if (pid_ > 0) {
            display_ = ":" + std::to_string(display);
            return;
        }
    }
    throw std::runtime_error("no free X display between :90 and :189");
}

Xvfb::~Xvfb()
{
    // kill() with -1 would signal every process it may, so the pid must be a real one.
    if (pid_ > 0)
        stop_child(pid_);
}
