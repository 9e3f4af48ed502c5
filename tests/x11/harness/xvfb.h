#pragma once
#include <sys/types.h>

#include <string>

#include "harness/process.h"

// The program's path from PATH, or "" when it is not there.
std::string find_program(const std::string& name);
// Ends a child process: SIGTERM, SIGKILL after 3 s, and reaps it.
void stop_child(pid_t pid);
// In a child: standard input, output and error on /dev/null.
void child_streams_to_null();

// A private X server (Xvfb, 24-bit, of the given screen size) on the first free display from :90 up. The destructor stops
// it; the server also dies with the test process, so a crashed test leaves no server behind.
class Xvfb {
public:
    // True when an Xvfb binary is on the PATH.
    static bool installed();

    explicit Xvfb(const std::string& screen_size = "1024x768");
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
