#pragma once

#include "canvas.h"

// Game sprites at their fixed sizes.
Canvas makeCannon();         // 24 x 32, barrel up
Canvas makeBullet();         // 8 x 8
Canvas makeWheel(int frame); // 16 x 16, frame 0..2
Canvas makeBaddie();         // 24 x 24
Canvas makePanel();          // 32 x 16
Canvas makeAxis();           // 32 x 32
Canvas makeTnt();            // 64 x 64
Canvas makeFuse();           // 96 x 48
Canvas makeDetonator();      // 48 x 40
Canvas makePlunger();        // 24 x 52

// Size-free versions reused by the title and the icons.
Canvas makeCrate(int size);
Canvas makeWeight(int size);
Canvas makePlank(int length, int thickness);
