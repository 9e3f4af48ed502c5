#pragma once

extern bool use_sound;

// Called first in main: the game outlives whatever becomes of its standard output and error.
void keep_standard_streams();
// 1 when the game is ready to run, 0 when start-up failed (a message has been printed).
int setup();
void shutdown();
// shutdown without saving the hall of fame, for a program that only shows games.
void close_display();
