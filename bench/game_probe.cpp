// Preloaded into the real game by the process benchmarks. WOBBLEBOOM_PROBE_FD names a pipe.
// WOBBLEBOOM_PROBE=first-frame: at the first SDL_Flip, writes the monotonic clock in nanoseconds
// when the libraries had been loaded (this library's constructor) and at that flip to the pipe,
// and ends the process. WOBBLEBOOM_PROBE=play: starts a game from the title screens,
// drives the cannon right and fires every eighth frame until SIGTERM; at exit writes the number
// of flips shown (a burst shows 32 of them). WOBBLEBOOM_PROBE=pace: plays the same way, and at
// exit writes the monotonic clock in nanoseconds after each SDL_UpdateRects (a play frame's one
// display call), one a line.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Mode { NONE, FIRST_FRAME, PLAY, PACE };

Mode mode()
{
    static Mode m = [] {
        const char* v = std::getenv("WOBBLEBOOM_PROBE");
        if (v && std::strcmp(v, "first-frame") == 0)
            return FIRST_FRAME;
        if (v && std::strcmp(v, "play") == 0)
            return PLAY;
        if (v && std::strcmp(v, "pace") == 0)
            return PACE;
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
// About five minutes of play frames; later ones are not stamped.
long long update_ns[20000];
int updates = 0;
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
    char line[64];
    if (mode() == PLAY) {
        std::snprintf(line, sizeof line, "%ld\n", flips);
        report(line);
    } else if (mode() == PACE) {
        for (int i = 0; i < updates; ++i) {
            std::snprintf(line, sizeof line, "%lld\n", update_ns[i]);
            report(line);
        }
    }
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

extern "C" void SDL_UpdateRects(SDL_Surface* surface, int count, SDL_Rect* rects)
{
    static auto update = real<void (*)(SDL_Surface*, int, SDL_Rect*)>("SDL_UpdateRects");
    update(surface, count, rects);
    if (mode() == PACE && updates < static_cast<int>(sizeof update_ns / sizeof update_ns[0]))
        update_ns[updates++] = monotonic_ns();
}

extern "C" int SDL_PollEvent(SDL_Event* event)
{
    static auto poll = real<int (*)(SDL_Event*)>("SDL_PollEvent");
    if ((mode() == PLAY || mode() == PACE) && !delivered && scripted(batches, event)) {
        delivered = true;
        return 1;
    }
    if (poll(event))
        return 1;
    delivered = false;
    ++batches;
    return 0;
}
