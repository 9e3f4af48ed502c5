#pragma once
#include <string>

// What a request names, read strictly: anything else is refused, never guessed at.

// "3" or "10" as minutes of play; 0 for anything else.
int parse_span(const std::string& text);
// A page from 1 to MAX_PAGE in plain digits; 0 for anything else.
long parse_page(const std::string& text);
// An entry's id: 16 lower-case hexadecimal digits.
bool valid_id(const std::string& text);
// The take-down token from an Authorization header ("Bearer " and 64 lower-case hexadecimal
// digits); empty when there is none.
std::string bearer_token(const std::string& header);
