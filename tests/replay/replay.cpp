#include "replay/replay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/platform.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "harness/memory_storage.h"
#include "harness/surface_pixel.h"
#include "harness/virtual_platform.h"
#include "play/play_state.h"
#include "play/random.h"
#include "play/seesaw.h"
#include "replay/kept_games.h"
#include "replay/replay_games.h"
#include "replay/script.h"
#include "shell/main_cycle.h"
#include "shell/startup.h"

namespace {

// The bits of a 64-bit word of pixels that hold colour. The byte a 32-bit screen leaves unused
// is not part of the picture, and SDL implementations leave different things in it.
std::uint64_t colour_bits(const SDL_PixelFormat* f)
{
    std::uint64_t pixel = f->Rmask | f->Gmask | f->Bmask;
    std::uint64_t word = 0;
    for (int shift = 0; shift < 64; shift += f->BitsPerPixel)
        word |= pixel << shift;
    return word;
}

// FNV-1a taken a 64-bit word at a time (eight times fewer multiplications than byte by byte),
// row by row, only the pixels, never the padding at the end of a row; a row of the 640-pixel
// screen of 16 or 32 bits is a whole number of words. Each step is a bijection of the hash, so
// one word of differing colour always changes the result.
std::uint64_t screen_hash(const SDL_Surface* s)
{
    std::uint64_t hash = 14695981039346656037ull;
    std::uint64_t colour = colour_bits(s->format);
    int row_bytes = s->w * s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int i = 0; i + 8 <= row_bytes; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, row + i, sizeof word);
            hash ^= word & colour;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// The run's last game, as the game kept it, into `path`.
bool write_last_game(const MemoryStorage& kept, const char* path)
{
    auto last = kept.items.find(LAST_GAME);
    if (last == kept.items.end())
        return false;
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    bool written = std::fwrite(last->second.data(), 1, last->second.size(), f) == last->second.size();
    return std::fclose(f) == 0 && written;
}

bool write_ppm(SDL_Surface* s, const char* path)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%d %d\n255\n", s->w, s->h);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            Rgb8 c = surface_pixel(s, x, y);
            std::fputc(c.r, f);
            std::fputc(c.g, f);
            std::fputc(c.b, f);
        }
    }
    return std::fclose(f) == 0;
}

// What the replay has to have gone through, in words for the report of what is missing.
enum Sight {
    TITLES_STEPPED_RIGHT,
    TITLES_STEPPED_LEFT,
    TITLES_STEPPED_BY_TIME,
    GAME_STARTED,
    CANNON_DRIVEN_LEFT,
    CANNON_DRIVEN_RIGHT,
    MOUSE_MOVED,
    MOUSE_FIRED,
    SPACE_FIRED,
    WEIGHT_SHOT,
    LEVEL_CHANGED,
    CANNON_WRECKED,
    WRECK_OVER,
    BURST,
    FIELD_RESET,
    BACK_TO_TITLES,
    QUIT_FROM_TITLES,
    NUM_SIGHTS
};

const char* const sight_names[NUM_SIGHTS] = {
    "title screens stepped with RIGHT",
    "title screens stepped with LEFT",
    "title screens stepped by themselves",
    "a game started",
    "the cannon driven with LEFT",
    "the cannon driven with RIGHT",
    "the cannon steered with the mouse",
    "a mouse click firing",
    "SPACE firing",
    "a weight shot",
    "a level change",
    "a wreck",
    "the end of a wreck",
    "a burst",
    "the field reset after a burst",
    "ESC from a game back to the titles",
    "ESC on the titles quitting",
};

class ScriptedRun final : public CycleWatch {
public:
    ScriptedRun(const ReplayOptions& options, const InputSource& input, VirtualPlatform& vp)
        : options_(options), input_(input), vp_(vp)
    {
        vp_.before_batch = [this](int frame) { before_batch(frame); };
        vp_.after_show = [this] { after_show(); };
        vp_.frame_end = [this] { frame_end(); };
    }

    // The game's own main cycle, which keeps each game as the platform does.
    void run()
    {
        CycleEnd end = main_cycle(*this);
        if (end == CycleEnd::TITLES && !cut_off_ && last_input_frame_ == vp_.frame() && last_key_ == SDLK_ESCAPE)
            see(QUIT_FROM_TITLES);
        mark("quit");
    }
    void titles() override
    {
        enter(Mode::TITLES, "titles");
        if (games_ > 0)
            see(BACK_TO_TITLES);
    }
    void next() override
    {
        ++games_;
        enter(Mode::GAME, "game");
        see(GAME_STARTED);
    }
    // A kept game played again, from its own first frame to its last; the titles are not in it.
    void play_back_game(const Replay& kept)
    {
        enter(Mode::GAME, "game");
        PlaybackResult result = play_back(kept, vp_);
        played_back_ = result.matched;
        if (!result.matched)
            std::fprintf(stderr, "replay: left the recorded game at frame %d\n", result.left_at);
        mark("end: score " + std::to_string(result.score) + ", level " + std::to_string(result.level) + ", frames " +
             std::to_string(result.frames));
    }
    bool played_back() const { return played_back_; }

    bool covered() const
    {
        bool all = !cut_off_;
        if (cut_off_)
            std::fprintf(stderr, "replay: the game was still running after %d frames\n", options_.max_frames);
        for (int i = 0; i < NUM_SIGHTS; ++i) {
            if (!seen_[i]) {
                std::fprintf(stderr, "replay: never seen: %s\n", sight_names[i]);
                all = false;
            }
        }
        return all;
    }

    bool dumped() const { return dumped_ == static_cast<int>(options_.dump_shows.size()); }

private:

    void enter(Mode mode, const char* what)
    {
        mode_ = mode;
        first_show_of_mode_ = true;
        last_level_ = 1;
        last_score_ = 0;
        last_wreck_timer_ = 0;
        mark(what);
    }

    void mark(const char* what) { std::printf("mark %d %s\n", vp_.frame(), what); }

    void mark(const std::string& what) { mark(what.c_str()); }

    void see(Sight sight) { seen_[sight] = true; }

    void before_batch(int frame)
    {
        std::vector<SDL_Event> events;
        if (frame > options_.max_frames) {
            cut_off_ = true;
            events.push_back(quit_event());
        } else {
            input_(frame, mode_, events);
        }
        for (const SDL_Event& e : events) {
            vp_.at_frame(frame, e);
            last_input_frame_ = frame;
            note_input(e);
        }
    }

    void note_input(const SDL_Event& e)
    {
        if (e.type == SDL_KEYDOWN)
            last_key_ = e.key.keysym.sym;
        if (mode_ == Mode::TITLES) {
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_RIGHT)
                see(TITLES_STEPPED_RIGHT);
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_LEFT)
                see(TITLES_STEPPED_LEFT);
            return;
        }
        if (e.type == SDL_MOUSEMOTION)
            mouse_target_ = e.motion.x - SCREEN_W / 2;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            fire_ = MOUSE_FIRED;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_SPACE)
            fire_ = SPACE_FIRED;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_LEFT)
            held_ = SDLK_LEFT;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_RIGHT)
            held_ = SDLK_RIGHT;
        if (e.type == SDL_KEYUP && e.key.keysym.sym == held_)
            held_ = SDLK_UNKNOWN;
    }

    void after_show()
    {
        int show = ++shows_;
        int frame = vp_.frame();
        // The plank only lies on its detonator while the burst runs, until the field is reset.
        bool flip = vp_.flips() != flips_;
        flips_ = vp_.flips();
        bool burst = mode_ == Mode::GAME && flip && plank_on_detonator();
        if (burst && !bursting_) {
            bursting_ = true;
            see(BURST);
            mark("burst");
        }
        SDL_Surface* s = screen;
        if (SDL_MUSTLOCK(s))
            SDL_LockSurface(s);
        if (options_.hashes)
            std::printf("show %d frame %d %016llx%s\n", show, frame, static_cast<unsigned long long>(screen_hash(s)),
                        burst ? " burst" : "");
        if (options_.dump_shows.count(show) != 0) {
            std::string path = std::string(options_.dump_dir) + "/show-" + std::to_string(show) + ".ppm";
            dumped_ += write_ppm(s, path.c_str());
        }
        if (SDL_MUSTLOCK(s))
            SDL_UnlockSurface(s);
        // The first show of the titles is the credits they open with; later ones are steps.
        if (mode_ == Mode::TITLES && !first_show_of_mode_ && last_input_frame_ != frame)
            see(TITLES_STEPPED_BY_TIME);
        first_show_of_mode_ = false;
    }

    // The state of the field after each frame, the burst's frames included.
    void frame_end()
    {
        if (mode_ != Mode::GAME)
            return;
        if (bursting_ && !plank_on_detonator()) {
            bursting_ = false;
            if (tilt == 0 && cannon_x == 0) {
                see(FIELD_RESET);
                mark("field reset");
            }
        }
        if (bursting_)
            return;
        if (cannon_x != last_cannon_x_) {
            // Keys win over the mouse; a cannon rolling on after the key is let go counts for none.
            if (held_ == SDLK_LEFT && cannon_x < last_cannon_x_)
                see(CANNON_DRIVEN_LEFT);
            else if (held_ == SDLK_RIGHT && cannon_x > last_cannon_x_)
                see(CANNON_DRIVEN_RIGHT);
            else if (held_ == SDLK_UNKNOWN && cannon_x == mouse_target_)
                see(MOUSE_MOVED);
            last_cannon_x_ = cannon_x;
        }
        if (score > last_score_) {
            see(WEIGHT_SHOT);
            if (fire_ != NUM_SIGHTS)
                see(fire_);
            fire_ = NUM_SIGHTS;
            mark("weight shot, score " + std::to_string(score));
        }
        last_score_ = score;
        if (level != last_level_) {
            see(LEVEL_CHANGED);
            mark("level " + std::to_string(level));
            last_level_ = level;
        }
        if (wreck_timer != 0 && last_wreck_timer_ == 0) {
            see(CANNON_WRECKED);
            mark("wreck");
        } else if (wreck_timer == 0 && last_wreck_timer_ != 0) {
            see(WRECK_OVER);
            mark("wreck over");
        }
        last_wreck_timer_ = wreck_timer;
    }

    const ReplayOptions& options_;
    const InputSource& input_;
    VirtualPlatform& vp_;
    Mode mode_ = Mode::TITLES;
    bool seen_[NUM_SIGHTS] = {};
    int games_ = 0;
    bool played_back_ = false;
    bool cut_off_ = false;
    int dumped_ = 0;
    int shows_ = 0;
    int flips_ = 0;
    bool first_show_of_mode_ = true;
    int last_input_frame_ = 0;
    SDLKey last_key_ = SDLK_UNKNOWN;
    SDLKey held_ = SDLK_UNKNOWN;
    Sight fire_ = NUM_SIGHTS;  // the way of the last firing since a weight was last shot
    int mouse_target_ = 0;
    bool bursting_ = false;
    int last_cannon_x_ = 0;
    int last_level_ = 1;
    int last_score_ = 0;
    int last_wreck_timer_ = 0;
};

// The game's own setup, then the screen at another depth when asked: sprites are converted to
// the screen's format, so they are loaded again.
bool set_up(int bits)
{
    if (!setup())
        return false;
    if (bits == 0 || screen->format->BitsPerPixel == bits)
        return true;
    screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, bits, SDL_ANYFORMAT);
    if (!screen || screen->format->BitsPerPixel != bits) {
        std::fprintf(stderr, "replay: no %d-bit screen: %s\n", bits, SDL_GetError());
        return false;
    }
    free_sprites();
    return load_sprites();
}

}  // namespace

int run_replay(const ReplayOptions& options, const InputSource& input)
{
    // The dummy drivers, the default hall of fame and no kept games (nothing read, nothing
    // written but in memory) and the game's random source from its start.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("HOME");
    MemoryStorage kept_games(false);
    set_storage(&kept_games);
    random_seed(0);
    const SDL_version* sdl = SDL_Linked_Version();
    std::printf("sdl %d.%d.%d\n", sdl->major, sdl->minor, sdl->patch);
    if (!set_up(options.bits)) {
        shutdown();
        set_storage(nullptr);
        return 1;
    }
    bool covered, dumped;
    {
        VirtualPlatform vp(screen);
        set_platform(&vp);
        ScriptedRun run(options, input, vp);
        if (options.play) {
            run.play_back_game(*options.play);
            covered = run.played_back();
        } else {
            run.run();
            covered = run.covered();
        }
        set_platform(nullptr);
        dumped = run.dumped();
    }
    shutdown();
    // As main ends: the game keeps its last game.
    store_kept_games();
    set_storage(nullptr);
    bool kept = true;
    if (options.keep_path && !options.play && !(kept = write_last_game(kept_games, options.keep_path)))
        std::fprintf(stderr, "replay: the game could not be kept in %s\n", options.keep_path);
    std::fflush(stdout);
    if (!dumped)
        std::fprintf(stderr, "replay: not every picture asked for was written to %s\n", options.dump_dir);
    return covered && dumped && kept ? 0 : 1;
}

SDL_Event script_event(const ScriptEvent& step)
{
    switch (step.action) {
    case PRESS:
        return key_down(static_cast<SDLKey>(step.a));
    case RELEASE:
        return key_up(static_cast<SDLKey>(step.a));
    case MOVE:
        return mouse_motion(step.a, step.b);
    case CLICK:
        break;
    }
    return mouse_button(step.a, step.b);
}
