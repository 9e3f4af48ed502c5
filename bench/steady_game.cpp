/*
 * Plays a scripted game in virtual time and returns its recording. steady_game starts SDL, makes a
 * Recorder around the SteadyPlayer the platform, and runs play_game until the scripted ESC. It
 * stops SDL before returning, so a caller that draws afterwards must call start_sdl again.
 */
#include "bench/steady_game.h"

#include <cstdlib>

#include "base/platform.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "play/play_loop.h"
#include "play/random.h"
#include "replay/recorder.h"

namespace {

// A steady player in virtual time: an arrow held now one way, now the other, shots all along,
// until ESC at frame `frames`.
class SteadyPlayer final : public Platform {
public:
    explicit SteadyPlayer(int frames) : frames_(frames) {}
    Uint32 ticks() override { return now_; }
    void delay(Uint32 ms) override { now_ += ms; }
    int poll_event(SDL_Event* event) override
    {
        // This frame's event is already out, so end its queue: frame 9 polls once for the shot,
        // then once for 0, and frame_ becomes 9.
        if (sent_ == frame_ + 1) {
            ++frame_;
            return 0;
        }
        sent_ = frame_ + 1;
        int frame = frame_ + 1;
        SDLKey key = frame % 90 < 45 ? SDLK_LEFT : SDLK_RIGHT;
        *event = SDL_Event{};
        if (frame == frames_) {
            event->type = SDL_KEYDOWN;
            event->key.keysym.sym = SDLK_ESCAPE;
        } else if (frame % 45 == 0) {
            // Frame 45 turns right and frame 90 left, each in place of the shot due then.
            event->type = SDL_KEYDOWN;
            event->key.keysym.sym = key;
        } else if (frame % 9 == 0) {
            event->type = SDL_KEYDOWN;
            event->key.keysym.sym = SDLK_SPACE;
        } else {
            ++frame_;
            return 0;
        }
        return 1;
    }
    void update_rects(SDL_Surface*, int, SDL_Rect*) override {}
    void flip(SDL_Surface*) override {}

private:
    int frames_;
    Uint32 now_ = 0;
    int frame_ = 0;
    int sent_ = 0;
};

}  // namespace

bool start_sdl()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    clear_sprites();
    return SDL_Init(SDL_INIT_VIDEO) == 0 &&
           (screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 16, SDL_ANYFORMAT)) != nullptr && load_sprites();
}

void stop_sdl()
{
    free_sprites();
    SDL_Quit();
    screen = nullptr;
}

Replay steady_game(int frames)
{
    bool ready = start_sdl();
    Replay replay;
    if (ready) {
        random_seed(2027);
        SteadyPlayer player(frames);
        Recorder recorder(player);
        set_platform(&recorder);
        bool quit = play_game();
        // The recorder and the player are locals, so the platform must let go of them before they
        // end.
        set_platform(nullptr);
        // A recording of another length, as when the game ended before the ESC, is dropped.
        ready = recorder.finish(quit, replay) && replay.frames == frames;
    }
    stop_sdl();
    return ready ? replay : Replay{};
}
