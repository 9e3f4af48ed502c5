#pragma once
#include <string>

#include "board/storage.h"

// The API's bodies (docs/board.md). Every string is escaped, though the board writes only its own
// lines, checked initials and hexadecimal ids.
std::string json_string(const std::string& text);
std::string error_json(const std::string& line);
// A game's length as the table shows it: 2:38, or 1:02:38 past an hour.
std::string play_length(int frames);
// One entry of a table.
std::string entry_json(const Entry& e);
// A sending's answer: the entry, its rank in each span, and the token when there is one.
std::string sent_json(const Entry& e, const Ranks& ranks, const std::string& token);
std::string table_json(int span, long page, const TablePage& table);
