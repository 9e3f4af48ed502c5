#pragma once

// The score and level line in the top-left corner of the play field (an element routine).
void draw_status(int score, int level, bool show);
