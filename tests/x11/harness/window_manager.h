#pragma once
#include <sys/types.h>

#include <string>

// A small EWMH window manager (Debian's openbox) on the test's X server, for what only a window
// manager does: minimise a window, give it the whole screen, announce the usable area. The
// destructor stops it; it also dies with the test process.
class WindowManager {
public:
    static bool installed();
    // Starts it and waits until it has announced itself on the display.
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    pid_t pid_ = -1;
};
