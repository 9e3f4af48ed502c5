#pragma once

// Each paints the whole screen and shows it with one flip.
void draw_credits();
void draw_instructions();
void draw_hall_of_fame();
