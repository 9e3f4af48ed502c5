// Preloaded into the real game by the process benchmarks. WOBBLEBOOM_PROBE_FD names a pipe.
// WOBBLEBOOM_PROBE=first-frame: at the first SDL_Flip, writes the monotonic clock in nanoseconds
// when the libraries had been loaded (this library's constructor) and at that flip to the pipe,
// and ends the process. WOBBLEBOOM_PROBE=play: starts a game from the title screens,
// drives the cannon right and fires every eighth frame until SIGTERM; at exit writes the number
// of flips shown (a burst shows 32 of them).
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Mode { NONE, FIRST_FRAME, PLAY };

Mode mode()
{
    static Mode m = [] {
        const char* v = std::getenv("WOBBLEBOOM_PROBE");
        if (v && std::strcmp(v, "first-frame") == 0)
            return FIRST_FRAME;
        if (v && std::strcmp(v, "play") == 0)
            return PLAY;
        return NONE;
    }();
    return m;
}

int report_fd()
{
    const char* v = std::getenv("WOBBLEBOOM_PROBE_FD");
    return v ? std::atoi(v) : -1;
}

void report(const char* text)
{
    int fd = report_fd();
    if (fd >= 0 && write(fd, text, std::strlen(text)) < 0)
        _exit(3);
}

long flips = 0;
long long loaded_ns = 0;

long long monotonic_ns()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

__attribute__((constructor)) void at_load() { loaded_ns = monotonic_ns(); }
long batches = 0;
bool delivered = false;

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

SDL_Event key(Uint8 type, SDLKey sym)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    return e;
}

// One scripted event at most per batch of polling.
bool scripted(long batch, SDL_Event* event)
{
    if (batch == 20)
        *event = key(SDL_KEYDOWN, SDLK_SPACE);  // start a game from the title screens
    else if (batch == 25)
        *event = key(SDL_KEYDOWN, SDLK_RIGHT);
    else if (batch > 25 && batch % 8 == 0)
        *event = key(SDL_KEYDOWN, SDLK_SPACE);
    else if (batch > 25 && batch % 8 == 1)
        *event = key(SDL_KEYUP, SDLK_SPACE);
    else
        return false;
    return true;
}

__attribute__((destructor)) void at_exit()
{
    if (mode() != PLAY)
        return;
    char line[64];
    std::snprintf(line, sizeof line, "%ld\n", flips);
    report(line);
}

}  // namespace

extern "C" int SDL_Flip(SDL_Surface* surface)
{
    static auto flip = real<int (*)(SDL_Surface*)>("SDL_Flip");
    int result = flip(surface);
    ++flips;
    if (mode() == FIRST_FRAME) {
        char line[64];
        std::snprintf(line, sizeof line, "%lld %lld\n", loaded_ns, monotonic_ns());
        report(line);
        _exit(0);
    }
    return result;
}

extern "C" int SDL_PollEvent(SDL_Event* event)
{
    static auto poll = real<int (*)(SDL_Event*)>("SDL_PollEvent");
    if (mode() == PLAY && !delivered && scripted(batches, event)) {
        delivered = true;
        return 1;
    }
    if (poll(event))
        return 1;
    delivered = false;
    ++batches;
    return 0;
}
