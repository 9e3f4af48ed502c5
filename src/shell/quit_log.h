#pragma once
#include <chrono>
#include <memory>

class Platform;

// Why the game ended, for whoever looks into a game that has gone: with WOBBLEBOOM_QUIT_LOG
// naming a file, one line is appended to it as the game ends (what ended it, where, and when).
// Without it nothing is watched and nothing is written.
class QuitLog {
public:
    QuitLog();
    ~QuitLog();
    QuitLog(const QuitLog&) = delete;
    QuitLog& operator=(const QuitLog&) = delete;

    // After start-up: the events handed to the game that can end it are noted.
    void watch();
    // The line, with where the game was when it ended ("on the titles", "in a game"); start-up
    // failed when watch was never called.
    void write(const char* where);

private:
    const char* file_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::unique_ptr<Platform> watch_;
};

// Called by setup as soon as SDL has started, when the quit log is wanted: SDL's quit signals are
// noted from then on, before SDL turns them into a quit event (one that comes while SDL starts
// is a quit event alone).
void note_quit_signals();
// Before SDL stops: SDL's own handlers back, for its clean-up of them.
void give_back_quit_signals();
