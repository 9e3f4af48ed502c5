#pragma once

#include "canvas.h"

// Square desktop icon built from the game's artwork.
Canvas makeIcon(int size);
