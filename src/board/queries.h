#pragma once
#include <string>

// The statements both databases run, with parameters $1, $2, ... (SQLite reads $N as a named
// parameter, numbered by first use: they are written in order). Never a value in the text.
extern const char* const INSERT_ENTRY;  // $1 id ... $13 token_hash; returns seq
extern const char* const SELECT_BY_HASH;   // $1 bytes_hash
extern const char* const SELECT_REPLAY;    // $1 id
extern const char* const SELECT_TOKEN;     // $1 id
extern const char* const DELETE_ENTRY;     // $1 id
extern const char* const SET_HIDDEN;       // $1 hidden, $2 id
extern const char* const COUNT_SHOWN;
extern const char* const SELECT_VERSION;
// Entries of a span's table: $1 the number, $2 the offset.
std::string table_query(int span);
// Entries of a span ahead of one: $1 score, $2 frame, $3 seq.
std::string ahead_query(int span);
// The columns an entry is read from, in the order read_entry takes them.
extern const char* const ENTRY_COLUMNS;
