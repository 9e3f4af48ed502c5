#pragma once

#include "canvas.h"

// 640 x 208 logo and illustration for the white credits screen.
Canvas makeTitle();
