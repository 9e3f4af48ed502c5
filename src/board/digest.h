#pragma once
#include <cstddef>
#include <string>

// SHA-256, as 64 lower-case hexadecimal digits.
std::string sha256_hex(const void* data, std::size_t size);
std::string hex(const unsigned char* data, std::size_t size);
