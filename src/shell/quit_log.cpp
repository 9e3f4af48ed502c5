/*
 * Finds out what ended the game and appends one line about it to the file the environment names.
 * note_signal, put in front of SDL's handlers, stores the signal number; EndWatch, put in front of
 * the platform, remembers the last ending event polled. write puts the signal first, since SDL
 * turns it into a quit event as well. The handlers can be noted only once SDL has installed them.
 */
#include "shell/quit_log.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/platform.h"
#include "replay/between.h"

namespace {

enum class Ender { NONE, QUIT_EVENT, ESCAPE, ALT_F4 };

// The last event handed to the game that ends it in some loop.
class EndWatch final : public Between {
public:
    using Between::Between;
    int poll_event(SDL_Event* event) override
    {
        int got = inner_.poll_event(event);
        if (got && event->type == SDL_QUIT)
            last = Ender::QUIT_EVENT;
        else if (got && is_alt_f4(*event))
            last = Ender::ALT_F4;
        else if (got && event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_ESCAPE)
            last = Ender::ESCAPE;
        return got;
    }
    Ender last = Ender::NONE;
};

// SDL turns these into a quit event; the note says which came, then SDL's own handler runs.
const int QUIT_SIGNALS[] = {SIGINT, SIGTERM};
struct sigaction sdl_handlers[2];
// A type a signal handler may write while the main code reads it; 0 means no signal came.
volatile std::sig_atomic_t quit_signal = 0;

void note_signal(int signal, siginfo_t* info, void* context)
{
    quit_signal = signal;
    for (int i = 0; i < 2; ++i) {
        if (QUIT_SIGNALS[i] != signal)
            continue;
        // The flag tells which form of handler is stored, and so which arguments it takes.
        if (sdl_handlers[i].sa_flags & SA_SIGINFO)
            sdl_handlers[i].sa_sigaction(signal, info, context);
        else
            sdl_handlers[i].sa_handler(signal);
    }
}

bool is_function(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

const char* log_file()
{
    const char* file = std::getenv("WOBBLEBOOM_QUIT_LOG");
    // An empty name counts as no log wanted, like an unset variable.
    return file && *file ? file : nullptr;
}

}  // namespace

void give_back_quit_signals()
{
    for (int i = 0; i < 2; ++i) {
        // Without a log the entries stay zeroed, which reads as the default action, so nothing is
        // put back.
        if (is_function(sdl_handlers[i]))
            sigaction(QUIT_SIGNALS[i], &sdl_handlers[i], nullptr);
    }
}

void note_quit_signals()
{
    if (!log_file())
        return;
    for (int i = 0; i < 2; ++i) {
        sigaction(QUIT_SIGNALS[i], nullptr, &sdl_handlers[i]);
        // A signal left at its default or ignored keeps that action: note_signal would have no
        // handler to pass it to.
        if (!is_function(sdl_handlers[i]))
            continue;
        // Starting from a copy keeps SDL's signal mask and other flags.
        struct sigaction noted = sdl_handlers[i];
        noted.sa_flags |= SA_SIGINFO;
        noted.sa_sigaction = note_signal;
        sigaction(QUIT_SIGNALS[i], &noted, nullptr);
    }
}

QuitLog::QuitLog() : file_(log_file()) {}

QuitLog::~QuitLog() = default;

void QuitLog::watch()
{
    if (!file_)
        return;
    watch_ = std::make_unique<EndWatch>(platform());
    set_platform(watch_.get());
}

void QuitLog::write(const char* where)
{
    if (!file_)
        return;
    char cause[96] = "";
    if (watch_) {
        Ender last = static_cast<EndWatch&>(*watch_).last;
        if (quit_signal)
            std::snprintf(cause, sizeof cause, "signal %d (%s), ", static_cast<int>(quit_signal), strsignal(quit_signal));
        else if (last == Ender::QUIT_EVENT)
            std::snprintf(cause, sizeof cause, "a quit event from SDL and no quit signal (a close request), ");
        else if (last != Ender::NONE)
            std::snprintf(cause, sizeof cause, "%s, ", last == Ender::ESCAPE ? "ESC" : "Alt+F4");
        // The platform must not keep pointing at the EndWatch, which is destroyed along with this
        // QuitLog.
        set_platform(nullptr);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (std::FILE* log = std::fopen(file_, "a")) {
        std::fprintf(log, "%.1f s after start: %s%s\n", seconds, cause, where);
        std::fclose(log);
    }
}
