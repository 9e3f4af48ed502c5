#pragma once

#include "pixel_grid.h"

// Bold capitals and digits, 7 rows high, 'X' marks a filled cell.
const Grid& glyphGrid(char c);
