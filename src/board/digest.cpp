/*
 * Hashes a block of bytes in one OpenSSL call and spells the digest as text, two digits to a byte.
 */
#include "board/digest.h"

#include <openssl/evp.h>

#include <stdexcept>

std::string hex(const unsigned char* data, std::size_t size)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: the byte 0x3f becomes '3', then 'f'.
        text[2 * i] = DIGITS[data[i] >> 4];
        text[2 * i + 1] = DIGITS[data[i] & 15];
    }
    return text;
}

std::string sha256_hex(const void* data, std::size_t size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed hash throws, so no caller gets a partial digest.
    if (!EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256 failed");
    return hex(digest, length);
}
