#include "window_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "x_display.h"
#include "xvfb.h"

bool WindowManager::installed() { return !find_program("openbox").empty(); }

WindowManager::WindowManager(const std::string& display)
{
    std::string binary = find_program("openbox");
    if (binary.empty())
        throw std::runtime_error("openbox is not installed");
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        setenv("DISPLAY", display.c_str(), 1);
        execl(binary.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    XDisplay x(display);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!x.has_window_manager()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("openbox did not come up");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

WindowManager::~WindowManager()
{
    if (pid_ > 0)
        stop_child(pid_);
}
