#include "play/play_loop.h"

#include <cassert>

#include "base/platform.h"
#include "base/screen.h"
#include "play/baddies.h"
#include "play/cannon.h"
#include "play/debris.h"
#include "play/detonation.h"
#include "play/progress.h"
#include "play/seesaw.h"
#include "screen/dirty_rects.h"
#include "screen/status_line.h"

namespace {

// What a game start and a detonation both put back: cannon, cannonball, plank and the row. A
// detonation comes only while the cannon is intact, so no wreck is left to end.
void reset_field(PlayState& state)
{
    reset_cannon(state);
    reset_plank();
    state.left_held = false;
    state.right_held = false;
    reset_baddies(true);
}

// Score, level, frame_count, the fire request and the flying particles survive the blast.
void handle_detonation(PlayState& state)
{
    int result = detonate();
    if (result == 1) {
        state.done = true;
    } else if (result == 2) {
        state.done = true;
        state.quit = true;
    }
    reset_field(state);
}

void complete_level(const BaddieCounts& counts)
{
    if (counts.up != 0)
        return;
    next_level();
    draw_level_backdrop();
    reset_baddies(counts.landed == NUM_BADDIES);
}

void handle_key_down(PlayState& state, const SDL_Event& event)
{
    switch (event.key.keysym.sym) {
    case SDLK_ESCAPE:
        state.done = true;
        break;
    case SDLK_F4:
        if (is_alt_f4(event)) {
            state.done = true;
            state.quit = true;
        }
        break;
    case SDLK_LEFT:
        state.left_held = true;
        state.right_held = false;
        state.seeking = false;
        break;
    case SDLK_RIGHT:
        state.right_held = true;
        state.left_held = false;
        state.seeking = false;
        break;
    case SDLK_SPACE:
        state.fire_pressed = true;
        break;
    default:
        break;
    }
}

void handle_key_up(PlayState& state, const SDL_Event& event)
{
    if (event.key.keysym.sym == SDLK_LEFT)
        state.left_held = false;
    else if (event.key.keysym.sym == SDLK_RIGHT)
        state.right_held = false;
}

void poll_events(PlayState& state)
{
    state.fire_pressed = false;
    SDL_Event event;
    while (platform().poll_event(&event))
        handle_play_event(state, event);
}

// The cannon and its cannonball are left out of both passes while the cannon lies wrecked.
void show_cannon(const PlayState& state, bool show)
{
    if (wreck_timer != 0)
        return;
    if (state.bullet_active)
        draw_bullet(state, show);
    draw_cannon(show);
}

void erase_pass(const PlayState& state)
{
    draw_left_detonator(false);
    draw_right_detonator(false);
    draw_status(score, level, false);
    show_cannon(state, false);
    draw_particles(false);
    draw_baddies(false);
    draw_plank(false);
}

// The plank covers the plungers, the cannon and the debris; the weights sit on top of it.
// Without pictures only the debris is passed over, for the random draws it takes.
void draw_pass(const PlayState& state)
{
    if (!screen) {
        draw_particles(true);
        return;
    }
    draw_status(score, level, true);
    draw_left_detonator(true);
    draw_right_detonator(true);
    show_cannon(state, true);
    draw_particles(true);
    draw_plank(true);
    draw_baddies(true);
}

}  // namespace

void start_game(PlayState& state)
{
    state = PlayState{};  // not done, no quit, frame_count 0
    start_progress();
    reset_field(state);
    clear_particles();
    draw_level_backdrop();
}

void handle_play_event(PlayState& state, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        state.done = true;
        state.quit = true;
        break;
    case SDL_KEYDOWN:
        handle_key_down(state, event);
        break;
    case SDL_KEYUP:
        handle_key_up(state, event);
        break;
    case SDL_MOUSEMOTION:
        // The pointer's first reports of a game are where it happened to rest, not a wish.
        if (state.frame_count >= 3) {
            state.seek_x = event.motion.x - SCREEN_CENTRE;
            state.seeking = true;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        state.fire_pressed = true;
        break;
    default:
        break;
    }
}

void run_update_block(PlayState& state)
{
    // The wreck freezes the field: nothing here runs while it lasts.
    assert(wreck_timer == 0);
    fire_cannon(state);
    move_cannon(state);
    steer_cannon(state);
    load_plank(state.frame_count);
    if (plank_on_detonator())
        handle_detonation(state);
    fly_bullet(state);
    schedule_drop(state.frame_count);
    complete_level(step_baddies(state));
}

void play_frame(PlayState& state)
{
    ++state.frame_count;
    state.frame_start = platform().ticks();
    clear_dirty_rects();
    if (screen)
        erase_pass(state);
    poll_events(state);
    if (wreck_timer == 0)
        run_update_block(state);
    // The wreck freezes the field for 128 frames; the row is rehung as it ends.
    if (count_down_wreck())
        reset_baddies(false);
    move_particles(state.frame_count);
    draw_pass(state);
    if (screen)
        platform().update_rects(screen, num_rects, rects);
    pace_frame(state.frame_start);
}

bool play_game()
{
    PlayState state;
    start_game(state);
    do {
        play_frame(state);
    } while (!state.done);
    return state.quit;
}
