#pragma once
#include <sys/types.h>

#include <string>

// A private X server (Xvfb, 24-bit) on the first free display from :90 up. The destructor stops
// it; the server also dies with the test process, so a crashed test leaves no server behind.
class Xvfb {
public:
    // True when an Xvfb binary is on the PATH.
    static bool installed();

    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // ":N", for DISPLAY and XOpenDisplay.
    const std::string& display() const { return display_; }
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};
