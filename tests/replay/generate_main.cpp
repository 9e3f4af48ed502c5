// Plays the scripted game natively, looking at the field to aim, and writes what it did, frame
// by frame, as the table the replay runs on every platform: replay_generate FILE.cpp
// Looking at the field is only allowed here; the replay itself must not, so that the web build
// gets exactly the same input.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/sprites.h"
#include "play/play_state.h"
#include "play/seesaw.h"
#include "replay/replay.h"
#include "replay/script.h"

namespace {

constexpr int AIM_Y = 300;
// Longer than a cannonball that misses takes to leave the screen, so every firing launches one.
constexpr int FIRE_EVERY = 36;

int weight_centre(const Baddie& b) { return b.x + sprite_w(IMG_BADDIE1) / 2; }

// The weight to shoot: the lowest falling one, else the first one still hanging.
const Baddie* shooting_target()
{
    const Baddie* best = nullptr;
    for (const Baddie& b : baddies) {
        if (!b.active || b.landed)
            continue;
        if (!best || (b.falling && (!best->falling || b.y > best->y)))
            best = &b;
    }
    return best;
}

// The weight to stand under: the lowest falling one.
const Baddie* crushing_weight()
{
    const Baddie* best = nullptr;
    for (const Baddie& b : baddies)
        if (b.active && b.falling && !b.landed && (!best || b.y > best->y))
            best = &b;
    return best;
}

class Player {
public:
    void operator()(int frame, Mode mode, std::vector<SDL_Event>& events)
    {
        frame_ = frame;
        events_ = &events;
        if (mode != mode_ || frame == 1) {
            mode_ = mode;
            mode_frame_ = 0;
            titles_visits_ += mode == Mode::TITLES;
        }
        ++mode_frame_;
        if (mode == Mode::TITLES)
            titles();
        else
            game();
    }

    const std::vector<ScriptEvent>& steps() const { return steps_; }

private:
    enum Phase { KEYS, SHOOT, WRECK, WAIT_WRECK, BURST, AFTER_BURST };

    void add(ScriptAction action, int a, int b = 0)
    {
        ScriptEvent step = {frame_, action, a, b};
        steps_.push_back(step);
        events_->push_back(script_event(step));
    }

    // Credits, instructions, hall of fame: two steps forward, three back (round past the
    // credits), a pointer that the titles ignore, a step of their own after 300 frames, SPACE.
    // On the second visit ESC quits.
    void titles()
    {
        int t = mode_frame_;
        if (titles_visits_ > 1) {
            if (t == 30)
                add(PRESS, SDLK_ESCAPE);
            return;
        }
        if (t == 20 || t == 40)
            add(PRESS, SDLK_RIGHT);
        if (t == 60 || t == 80 || t == 100)
            add(PRESS, SDLK_LEFT);
        if (t == 110)
            add(MOVE, 100, 100);
        if (t == 430)
            add(PRESS, SDLK_SPACE);
    }

    void game()
    {
        int g = mode_frame_;
        if (g == 1)
            phase_ = KEYS;
        switch (phase_) {
        case KEYS:
            keys(g);
            break;
        case SHOOT:
            shoot(g);
            break;
        case WRECK:
            stand_under();
            break;
        case WAIT_WRECK:
            if (wreck_timer == 0) {
                phase_ = BURST;
                add(PRESS, SDLK_RIGHT);
            }
            break;
        case BURST:
            if (plank_on_detonator()) {
                burst_seen_ = true;
            } else if (burst_seen_) {
                phase_ = AFTER_BURST;
                phase_start_ = g;
                add(RELEASE, SDLK_RIGHT);
            }
            break;
        case AFTER_BURST:
            if (g == phase_start_ + 40)
                add(PRESS, SDLK_ESCAPE);
            break;
        }
    }

    // The pointer's first report comes while the game ignores it; then RIGHT and LEFT held a
    // while each, and one shot with SPACE.
    void keys(int g)
    {
        if (g == 1)
            add(MOVE, 520, AIM_Y);
        if (g == 10)
            add(PRESS, SDLK_RIGHT);
        if (g == 40)
            add(RELEASE, SDLK_RIGHT);
        if (g == 50)
            add(PRESS, SDLK_LEFT);
        if (g == 80)
            add(RELEASE, SDLK_LEFT);
        if (g == 90)
            add(PRESS, SDLK_SPACE);
        if (g == 100)
            phase_ = SHOOT;
    }

    // The mouse steers under a weight still up and the cannon fires when it is there, by a click
    // and by SPACE in turn, until the row is cleared and the level goes up.
    void shoot(int g)
    {
        if (level > 1) {
            phase_ = WRECK;
            return;
        }
        const Baddie* target = shooting_target();
        if (!target)
            return;
        int x = weight_centre(*target);
        point_at(x);
        if (cannon_x + SCREEN_CENTRE == x && g - last_fire_ >= FIRE_EVERY) {
            if (++fired_ % 2)
                add(CLICK, x, AIM_Y);
            else
                add(PRESS, SDLK_SPACE);
            last_fire_ = g;
        }
    }

    void stand_under()
    {
        if (wreck_timer != 0) {
            phase_ = WAIT_WRECK;
            return;
        }
        if (const Baddie* b = crushing_weight())
            point_at(weight_centre(*b));
    }

    void point_at(int x)
    {
        if (x == pointer_x_)
            return;
        add(MOVE, x, AIM_Y);
        pointer_x_ = x;
    }

    static constexpr int SCREEN_CENTRE = 320;
    std::vector<ScriptEvent> steps_;
    std::vector<SDL_Event>* events_ = nullptr;
    int frame_ = 0;
    Mode mode_ = Mode::TITLES;
    int mode_frame_ = 0;
    int titles_visits_ = 0;
    Phase phase_ = KEYS;
    int phase_start_ = 0;
    int last_fire_ = 0;
    int fired_ = 0;
    int pointer_x_ = -1;
    bool burst_seen_ = false;
};

const char* action_name(ScriptAction action)
{
    static const char* const names[] = {"PRESS", "RELEASE", "MOVE", "CLICK"};
    return names[action];
}

const char* key_name(int key)
{
    switch (key) {
    case SDLK_LEFT:
        return "SDLK_LEFT";
    case SDLK_RIGHT:
        return "SDLK_RIGHT";
    case SDLK_SPACE:
        return "SDLK_SPACE";
    default:
        return "SDLK_ESCAPE";
    }
}

bool write_script(const char* path, const std::vector<ScriptEvent>& steps)
{
    std::FILE* f = std::fopen(path, "w");
    if (!f)
        return false;
    std::fprintf(f,
                 "// Written by replay_generate (tests/replay/generate_main.cpp): the scripted game.\n"
                 "#include \"replay/script.h\"\n\n"
                 "const ScriptEvent game_script[] = {\n");
    for (const ScriptEvent& s : steps) {
        if (s.action == PRESS || s.action == RELEASE)
            std::fprintf(f, "    {%d, %s, %s, 0},\n", s.frame, action_name(s.action), key_name(s.a));
        else
            std::fprintf(f, "    {%d, %s, %d, %d},\n", s.frame, action_name(s.action), s.a, s.b);
    }
    std::fprintf(f, "};\n\nconst int game_script_length = static_cast<int>(sizeof game_script / sizeof game_script[0]);\n");
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: replay_generate FILE.cpp\n");
        return 2;
    }
    Player player;
    ReplayOptions options;
    options.hashes = false;
    options.max_frames = 20000;
    InputSource input = [&player](int frame, Mode mode, std::vector<SDL_Event>& events) {
        player(frame, mode, events);
    };
    int status = run_replay(options, input);
    if (!write_script(argv[1], player.steps())) {
        std::fprintf(stderr, "replay_generate: cannot write %s\n", argv[1]);
        return 1;
    }
    return status;
}
