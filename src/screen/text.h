#pragma once

// Width of one character cell of the bitmap font, letters and digits alike.
int font_cell_w();
// Height of the letter cells, the line unit of the attract screens.
int font_h();

// Draws text in the bitmap font with its top-left corner at (x, y); x = -1 centres the line.
// Only A to Z and 0 to 9 have glyphs; every other byte leaves its cell untouched.
void draw_text(int x, int y, const char* text, bool yellow);
