#pragma once

constexpr int NUM_HOF = 5;

// Rank 1 first: three initials and a NUL, and the score.
extern char hof_names[NUM_HOF][4];
extern int hof_scores[NUM_HOF];

void hof_set_defaults();
// Reads $HOME/.wobbleboomrc over the table when it is a regular file; silent, never fails.
void hof_read();
// Writes the table to $HOME/.wobbleboomrc where opening that path for writing would succeed.
// A regular file with one name is replaced through a temporary file renamed over it (behind any
// symlink), so a failed write never loses the stored table; one that cannot be replaced as it is
// (other names, another owner, a folder the player may not write) is written in place, anything
// else (a device, a FIFO) written into. Does nothing until hof_set_defaults has filled the table.
void hof_write();
// Forgets the table, as before start-up (so a failed start-up writes nothing).
void hof_clear();
