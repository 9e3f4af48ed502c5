#pragma once
// The end of a benchmark's fork: the built game, started from the checkout (its data/images) with
// a scratch HOME, its own streams on /dev/null, and the probe preloaded to report on probe_fds[1].
// The caller sets the drivers and display it wants first.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

[[noreturn]] inline void exec_probed_game(const int probe_fds[2], const char* home, const char* probe_mode)
{
    close(probe_fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    if (chdir(WOBBLEBOOM_SOURCE_DIR) != 0)
        _exit(126);
    setenv("HOME", home, 1);
    setenv("LD_PRELOAD", WOBBLEBOOM_PROBE, 1);
    setenv("WOBBLEBOOM_PROBE", probe_mode, 1);
    setenv("WOBBLEBOOM_PROBE_FD", std::to_string(probe_fds[1]).c_str(), 1);
    execl(WOBBLEBOOM_BINARY, WOBBLEBOOM_BINARY, static_cast<char*>(nullptr));
    _exit(127);
}
