#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Base64 with the URL's alphabet ('-' and '_') and no padding, as a link's fragment carries it.
std::string base64url(const std::vector<std::uint8_t>& bytes);
