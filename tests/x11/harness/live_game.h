#pragma once
#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "harness/process.h"

// The built game running as a process beside the test, its standard output and error collected
// while it runs. The destructor ends it (SIGTERM, then SIGKILL) if it is still running.
struct LiveGameOptions {
    std::string cwd;
    std::string display;
    std::string home;
    std::string audio_driver = "dummy";
    StreamEnd out = StreamEnd::PIPE;
    StreamEnd err = StreamEnd::PIPE;
    std::vector<std::pair<std::string, std::string>> env;  // more variables, set last (an empty value unsets)
    std::string binary = WOBBLEBOOM_BINARY;  // the program to run, the game unless told
    std::vector<std::string> args;           // its arguments
};

class LiveGame {
public:
    explicit LiveGame(const LiveGameOptions& options);
    ~LiveGame();
    LiveGame(const LiveGame&) = delete;
    LiveGame& operator=(const LiveGame&) = delete;

    pid_t pid() const { return pid_; }
    std::string out() const;
    std::string err() const;
    // True once the process has ended; exit_status() then holds its status.
    bool exited();
    // -1 while running or when it did not exit normally (a signal).
    int exit_status() const { return exit_status_; }
    // The signal that ended the process, or 0.
    int term_signal() const { return term_signal_; }
    // When the process started, and when it was first seen ended.
    std::chrono::steady_clock::time_point started() const { return started_; }
    std::chrono::steady_clock::time_point ended() const { return ended_; }
    // Waits for the process to end; false when it is still running at the deadline.
    bool wait_exit(double seconds);
    // Waits until standard output holds at least `text` (as a substring).
    bool wait_out(const std::string& text, double seconds);

private:
    void read_pipes(int out_fd, int err_fd);

    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point ended_;
    bool reaped_ = false;
    int exit_status_ = -1;
    int term_signal_ = 0;
    mutable std::mutex mutex_;
    std::string out_, err_;
    std::thread reader_;
};
