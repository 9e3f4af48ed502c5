#include "shell/startup.h"

#include <SDL_mixer.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "base/hall_of_fame.h"
#include "base/platform.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "shell/quit_log.h"

SDL_Surface* screen = nullptr;
bool use_sound = false;

void keep_standard_streams()
{
    // A reader that has gone (`wobbleboom | head -n 1`) turns a trace line into a failed write
    // instead of ending the game before shutdown saves the table.
    std::signal(SIGPIPE, SIG_IGN);
    // A closed standard descriptor would be handed to the next file or connection opened, and
    // the trace lines or messages would be written into it.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    }
}

int setup()
{
    use_sound = true;
    clear_sprites();
    hof_clear();
    if (init_video() < 0) {
        std::fprintf(stderr, "Error: Couldn't initialize video:\n%s\n", SDL_GetError());
        return 0;
    }
    note_quit_signals();
    if (use_sound && SDL_Init(SDL_INIT_AUDIO) < 0) {
        std::fprintf(stderr, "Wanring: Couldn't initialize audio:\n%s\n", SDL_GetError());
        use_sound = false;
    }
    if (use_sound && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) < 0) {
        std::fprintf(stderr, "Warning: Could not set up 44100 Hz audio:\n%s\n", SDL_GetError());
        use_sound = false;
    }
    SDL_WM_SetCaption("Wobbleboom", "Wobbleboom");
    screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 16, SDL_ANYFORMAT);
    if (!screen) {
        std::fprintf(stderr, "Warning: Could not open display:\n%s\n", SDL_GetError());
        return 0;
    }
    if (!load_sprites())
        return 0;
    hof_set_defaults();
    if (std::getenv("HOME"))
        hof_read();
    return 1;
}

void shutdown()
{
    hof_write();
    close_display();
}

void close_display()
{
    free_sprites();
    give_back_quit_signals();
    SDL_Quit();
    screen = nullptr;
}
