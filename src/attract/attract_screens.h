#pragma once

// Each paints the whole screen and shows it with one flip.
void draw_credits();
void draw_instructions();
void draw_hall_of_fame();

// Top of hall-of-fame entry i (rank i + 1): one and a half letter heights apart, from row 4.
int hall_of_fame_row(int i, int letter_h);
