#pragma once
#include <SDL.h>

// What the play modules share: the game's score and level, the per-game record of the play loop,
// the plank's slope, the weights, the cannon and the particles. Each global is owned (changed) by
// one module, named beside it; the others read it or call the owner's functions.

// Owned by progress (play/progress.h).
extern int score;
extern int level;  // 1 to 20
constexpr int MAX_LEVEL = 20;
struct LevelColor {
    Uint8 r, g, b;
};
extern const LevelColor level_colors[10];  // entry (level - 1) / 2

// The play loop's record of one game; the modules given it change the fields their rules name.
struct PlayState {
    int frame_count = 0;  // frames since the game began; the first frame is 1
    Uint32 frame_start = 0;
    bool done = false;
    bool quit = false;
    bool left_held = false;
    bool right_held = false;
    bool fire_pressed = false;
    bool seeking = false;  // steering toward seek_x (mouse control)
    int seek_x = 0;        // relative to the screen centre
    int cannon_vx = 0;     // pixels per frame, -12 to 12
    bool bullet_active = false;
    int bullet_x = 0;  // centre, relative to the screen centre
    int bullet_y = 0;  // top edge, screen pixels
};

// Owned by the seesaw: 0 is level, positive sinks the right end.
extern int tilt;

// Owned by the weights module.
struct Baddie {
    Uint8 active;
    Uint8 falling;
    int x;  // left edge, fixed by the hook
    int y;  // top edge while hanging or falling
    Uint8 landed;
};
constexpr int NUM_BADDIES = 18;
extern Baddie baddies[NUM_BADDIES];

// Owned by the cannon: its centre relative to the screen centre, and the wheels' frame.
extern int cannon_x;
extern int wheel_frame;

// Owned by the debris module.
enum ParticleKind { PARTICLE_CHIP = 0, PARTICLE_DEBRIS = 1 };
struct Particle {
    int time;  // frames left to live; 0 = free slot
    int kind;
    int x;
    int y;
    int xv;
    int yv;
};
constexpr int NUM_PARTICLES = 64;
extern Particle particles[NUM_PARTICLES];
extern int wreck_timer;  // frames left of the wreck; 0 while the cannon is intact
constexpr int WRECK_FRAMES = 128;
