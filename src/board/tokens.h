#pragma once
#include <string>

// A take-down token: 32 bytes from the kernel's random source, as 64 hexadecimal digits. Only
// the sender ever sees it; the board keeps its hash.
std::string new_token();
std::string token_hash(const std::string& token);
