#pragma once

// The burst's first stretch makes a screen-sized surface with alpha, fills it and blends it onto
// the screen: code that runs nowhere before it. A browser runs such code first in its baseline
// compiler, several times slower, and only later calls get the optimized code; done once at
// start-up on surfaces of the same formats, the burst's first frame no longer pays for that.
void warm_up_screen_sized_blits();
