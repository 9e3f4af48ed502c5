#pragma once
#include <cstddef>

constexpr int NUM_HOF = 5;

// Rank 1 first: three initials and a NUL, and the score.
extern char hof_names[NUM_HOF][4];
extern int hof_scores[NUM_HOF];

void hof_set_defaults();
// The name the table is kept under (base/storage.h): the desktop's $HOME/.wobbleboomrc.
constexpr const char* HOF_STORED = "hall-of-fame";
// A kept table larger than this is not the game's, and is not read.
constexpr std::size_t HOF_STORED_LIMIT = 64u << 10;
// Reads the kept table over the table; silent, never fails.
void hof_read();
// Keeps the table, whole or not at all. On the desktop a regular file with one name is replaced
// through a temporary file renamed over it (behind any symlink), so a failed write never loses
// the stored table; one that cannot be replaced as it is (other names, another owner, a folder
// the player may not write) is written in place, anything else (a device, a FIFO) written into,
// as opening its path for writing would. Does nothing until hof_set_defaults has filled the table.
void hof_write();
// Forgets the table, as before start-up (so a failed start-up writes nothing).
void hof_clear();
