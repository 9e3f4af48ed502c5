// What one frame costs, as a fraction of the 16 ms frame, under SDL's dummy driver: a typical
// play frame, the heaviest burst frame and each title screen, on 16- and 32-bit screens.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "attract/attract_screens.h"
#include "base/hall_of_fame.h"
#include "base/platform.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "bench/budget.h"
#include "play/block_copy.h"
#include "play/debris.h"
#include "play/detonation.h"
#include "play/play_loop.h"
#include "play/play_state.h"
#include "play/random.h"
#include "play/seesaw.h"

namespace {

// The display calls reach SDL and their time is kept apart; the clock moves only when a frame
// sleeps, which costs nothing, and no event ever arrives.
class BenchPlatform final : public Platform {
public:
    Uint32 ticks() override { return now_; }
    void delay(Uint32 ms) override { now_ += ms; }
    int poll_event(SDL_Event*) override { return 0; }
    void update_rects(SDL_Surface* surface, int count, SDL_Rect* rects) override
    {
        auto start = std::chrono::steady_clock::now();
        SDL_UpdateRects(surface, count, rects);
        display_ += std::chrono::steady_clock::now() - start;
    }
    void flip(SDL_Surface* surface) override
    {
        auto start = std::chrono::steady_clock::now();
        SDL_Flip(surface);
        display_ += std::chrono::steady_clock::now() - start;
    }

    void start_timing() { display_ = {}; }
    double display_seconds() const { return std::chrono::duration<double>(display_).count(); }

private:
    Uint32 now_ = 1000;
    std::chrono::steady_clock::duration display_{};
};

// SDL with the screen of the given depth, the sprites and the hall of fame, for one run.
class Game {
public:
    explicit Game(int bits)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        clear_sprites();
        ready_ = SDL_Init(SDL_INIT_VIDEO) == 0 &&
                 (screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, bits, SDL_ANYFORMAT)) != nullptr &&
                 screen->format->BitsPerPixel == bits && load_sprites();
        hof_set_defaults();
        set_platform(&platform_);
    }
    ~Game()
    {
        set_platform(nullptr);
        free_sprites();
        SDL_Quit();
        screen = nullptr;
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool ready(benchmark::State& state) const
    {
        if (!ready_)
            state.SkipWithError("no dummy display of that depth, or no sprites (run from the project root)");
        return ready_;
    }
    void start_timing() { platform_.start_timing(); }
    // The budget, and the part of it that SDL_UpdateRects and SDL_Flip took.
    void report(benchmark::State& state) const
    {
        report_frame_budget(state);
        state.counters["display_fraction"] = benchmark::Counter(
            platform_.display_seconds() / FRAME_BUDGET_SECONDS, benchmark::Counter::kAvgIterations);
    }

private:
    BenchPlatform platform_;
    bool ready_ = false;
};

// Everything a play frame changes, so every timed frame starts from the same field.
struct Field {
    PlayState state;
    Baddie weights[NUM_BADDIES];
    Particle bits[NUM_PARTICLES];
    int tilt, cannon_x, wheel_frame, score, level, wreck_timer;

    void take(const PlayState& s)
    {
        state = s;
        std::memcpy(weights, baddies, sizeof weights);
        std::memcpy(bits, particles, sizeof bits);
        tilt = ::tilt;
        cannon_x = ::cannon_x;
        wheel_frame = ::wheel_frame;
        score = ::score;
        level = ::level;
        wreck_timer = ::wreck_timer;
    }
    void put(PlayState& s) const
    {
        s = state;
        std::memcpy(baddies, weights, sizeof weights);
        std::memcpy(particles, bits, sizeof bits);
        ::tilt = tilt;
        ::cannon_x = cannon_x;
        ::wheel_frame = wheel_frame;
        ::score = score;
        ::level = level;
        ::wreck_timer = wreck_timer;
        random_seed(7);
    }
};

// Level 5 in mid-game: weights hanging, falling and landed, the cannon driving right, a
// cannonball in flight, chips of a shot weight and debris flying; not a drop frame.
void typical_field(PlayState& state)
{
    start_game(state);
    level = 5;
    score = 120;
    for (int i : {0, 2, 4, 13, 15}) {
        baddies[i].landed = 1;
        baddies[i].y = plank_y(baddies[i].x);
    }
    for (int i : {6, 8, 10, 11}) {
        baddies[i].falling = 1;
        baddies[i].y = 120 + 12 * i;
    }
    baddies[16].active = 0;
    for (int k = 0; k < 10; ++k)
        spawn_particle(400, 200, 424, 224, PARTICLE_CHIP);
    for (int k = 0; k < 20; ++k)
        spawn_particle(120, 300, 180, 340, PARTICLE_DEBRIS);
    cannon_x = -40;
    state.frame_count = 40;
    state.right_held = true;
    state.cannon_vx = 4;
    state.bullet_active = true;
    state.bullet_x = -40;
    state.bullet_y = 300;
    play_frame(state);  // the elements on the screen, as the previous frame left them
}

void BM_PlayFrame(benchmark::State& st)
{
    Game game(static_cast<int>(st.range(0)));
    if (!game.ready(st))
        return;
    PlayState state;
    typical_field(state);
    Field field;
    field.take(state);
    game.start_timing();
    for (auto _ : st) {
        field.put(state);
        play_frame(state);
    }
    game.report(st);
}

// Frame `frame` of a burst whose earlier frames have run, repeated on the same surface; with
// by_sdl, every block is an SDL_BlitSurface call, as before the burst copied blocks itself.
void burst_frames(benchmark::State& st, bool by_sdl)
{
    Game game(static_cast<int>(st.range(0)));
    if (!game.ready(st))
        return;
    int frame = static_cast<int>(st.range(1));
    PlayState state;
    typical_field(state);
    random_seed(11);
    use_sdl_blits_for_blocks(by_sdl);
    SDL_Surface* blast = make_blast_surface();
    if (!blast) {
        st.SkipWithError("no blast surface");
        return;
    }
    for (int i = 0; i < frame; ++i)
        burst_frame(blast, i);
    game.start_timing();
    for (auto _ : st)
        burst_frame(blast, frame);
    SDL_FreeSurface(blast);
    use_sdl_blits_for_blocks(false);
    game.report(st);
}

void BM_BurstFrame(benchmark::State& st) { burst_frames(st, false); }
void BM_BurstFrameBySdlBlits(benchmark::State& st) { burst_frames(st, true); }

void BM_TitleScreen(benchmark::State& st)
{
    Game game(static_cast<int>(st.range(1)));
    if (!game.ready(st))
        return;
    void (*const draw[3])() = {draw_credits, draw_instructions, draw_hall_of_fame};
    auto routine = draw[st.range(0)];
    game.start_timing();
    for (auto _ : st)
        routine();
    game.report(st);
}

}  // namespace

BENCHMARK(BM_PlayFrame)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BurstFrame)
    ->ArgNames({"bits", "frame"})
    ->ArgsProduct({{16, 32}, {0, 31}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BurstFrameBySdlBlits)
    ->ArgNames({"bits", "frame"})
    ->ArgsProduct({{16, 32}, {31}})
    ->Unit(benchmark::kMicrosecond);
// Screens: 0 credits, 1 instructions, 2 hall of fame.
BENCHMARK(BM_TitleScreen)
    ->ArgNames({"screen", "bits"})
    ->ArgsProduct({{0, 1, 2}, {16, 32}})
    ->Unit(benchmark::kMicrosecond);
