#include "attract/attract_loop.h"

#include <SDL.h>
#include <cstdio>

#include "attract/attract_screens.h"
#include "base/platform.h"

namespace {

constexpr int SCREEN_FRAMES = 300;
constexpr int NUM_SCREENS = 3;

// Forward order of the title screens: credits, instructions, hall of fame.
void (*const screen_routines[NUM_SCREENS])() = {draw_credits, draw_instructions, draw_hall_of_fame};

struct AttractState {
    int result = -1;
    bool done = false;
    int frame_counter = 0;
    int screen_index = 0;
};

// Flushed at once: whoever reads our output through a pipe sees each step as it happens.
void trace(const char* line)
{
    std::printf("%s", line);
    std::fflush(stdout);
}

void finish(AttractState& state, int result)
{
    state.done = true;
    state.result = result;
}

// The period is left one frame short, so the step at the end of this frame shows the next screen.
void step_forward(AttractState& state) { state.frame_counter = SCREEN_FRAMES - 1; }

// One extra step on top of the frame's own: two forward out of three is one back.
void step_back(AttractState& state)
{
    ++state.screen_index;
    state.frame_counter = SCREEN_FRAMES - 1;
}

void handle_key(const SDL_Event& event, AttractState& state)
{
    switch (event.key.keysym.sym) {
    case SDLK_ESCAPE:
        finish(state, 2);
        break;
    case SDLK_F4:
        if (is_alt_f4(event))
            finish(state, 2);
        break;
    case SDLK_SPACE:
    case SDLK_RETURN:
        finish(state, 0);
        break;
    case SDLK_RIGHT:
        trace("Right\n");
        step_forward(state);
        break;
    case SDLK_LEFT:
        trace("Left\n");
        step_back(state);
        break;
    default:
        break;
    }
}

// Every pending event counts, even after one has ended the loop; the last word wins.
void handle_events(AttractState& state)
{
    SDL_Event event;
    while (platform().poll_event(&event)) {
        if (event.type == SDL_QUIT)
            finish(state, 2);
        else if (event.type == SDL_KEYDOWN)
            handle_key(event, state);
    }
}

void count_frame(AttractState& state)
{
    if (++state.frame_counter != SCREEN_FRAMES)
        return;
    state.frame_counter = 0;
    state.screen_index = (state.screen_index + 1) % NUM_SCREENS;
    screen_routines[state.screen_index]();
}

}  // namespace

int attract_mode()
{
    AttractState state;
    draw_credits();
    do {
        Uint32 t0 = platform().ticks();
        handle_events(state);
        count_frame(state);
        pace_frame(t0);
    } while (!state.done);
    return state.result;
}
